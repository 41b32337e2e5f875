/*
 * Runs an HTTP server on a loopback port in its own thread. Each request is copied into a
 * ReceivedRequest, matched to an answer by its path, recorded, and then answered whole or with the
 * delivery fault the answer names. The routes, the recorded requests and the released flag share
 * one mutex, and one condition variable wakes both tests waiting for requests and handlers waiting
 * for release. Destruction releases the held answers before it stops the server, as the server
 * thread could not finish otherwise.
 */
#include "support/FakeStore.hpp"

#include <httplib.h>

#include <algorithm>

#include "models/Json.hpp"
#include "models/Text.hpp"

namespace kestravo::testing {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A percent sign counts as an escape only when two hex digits follow; otherwise it is copied as it
// stands. "%2C" gives 2 * 16 + 12 = 44, a comma, while "100%" and "%zz" come out unchanged.
std::string percentDecode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

FakeAnswer FakeAnswer::ok(std::string body, std::string contentType) {
    FakeAnswer answer;
    answer.body = std::move(body);
    answer.contentType = std::move(contentType);
    return answer;
}

FakeAnswer FakeAnswer::status429(std::optional<std::string> retryAfter) {
    FakeAnswer answer;
    answer.status = 429;
    if (retryAfter) answer.headers.set("Retry-After", *retryAfter);
    return answer;
}

FakeAnswer FakeAnswer::failure(int status, std::string body) {
    FakeAnswer answer;
    answer.status = status;
    answer.body = std::move(body);
    answer.contentType = "text/plain";
    return answer;
}

FakeAnswer FakeAnswer::redirect(std::string location, int status) {
    FakeAnswer answer;
    answer.status = status;
    answer.headers.set("Location", std::move(location));
    return answer;
}

FakeAnswer FakeAnswer::truncated(std::string body) {
    FakeAnswer answer = ok(std::move(body));
    answer.delivery = Delivery::truncated;
    return answer;
}

FakeAnswer FakeAnswer::stalled() {
    FakeAnswer answer;
    answer.delivery = Delivery::stalled;
    return answer;
}

FakeAnswer FakeAnswer::endless(std::string chunk) {
    FakeAnswer answer = ok(std::move(chunk), "application/octet-stream");
    answer.delivery = Delivery::endless;
    return answer;
}

FakeAnswer FakeAnswer::oversized(std::size_t announcedLength, std::string chunk) {
    FakeAnswer answer = ok(std::move(chunk), "application/octet-stream");
    answer.delivery = Delivery::oversized;
    answer.announcedLength = announcedLength;
    return answer;
}

FakeAnswer FakeAnswer::trickled(std::string body) {
    FakeAnswer answer = ok(std::move(body), "application/octet-stream");
    answer.delivery = Delivery::trickled;
    return answer;
}

// Items are split before they are decoded, so an escaped "&" or "=" stays inside its value:
// "a=1%262&b" gives a = "1&2" and b with an empty value.
QueryItems ReceivedRequest::queryItems() const {
    QueryItems items;
    text::forEachPieceBetween(query, '&', [&](std::string_view item) {
        const auto equals = item.find('=');
        items.emplace_back(percentDecode(item.substr(0, equals)),
                           equals == std::string_view::npos ? std::string() : percentDecode(item.substr(equals + 1)));
    });
    return items;
}

// The form fields are read by placing the body in a second request's query. A header or form name
// that occurs twice keeps only its last value in the JSON object.
std::string ReceivedRequest::echo() const {
    Json headerObject = Json::object();
    for (const auto& [name, value] : headers.fields()) headerObject[name] = value;
    Json form = Json::object();
    ReceivedRequest asQuery;
    asQuery.query = body;
    for (const auto& [name, value] : asQuery.queryItems()) form[name] = value;
    return json::dump(Json{{"error", "rejected"}, {"headers", headerObject}, {"body", body}, {"form", form}});
}

// The first item of that name wins. The query is parsed anew on each call.
std::optional<std::string> ReceivedRequest::queryValue(std::string_view name) const {
    for (const auto& [itemName, value] : queryItems()) {
        if (itemName == name) return value;
    }
    return std::nullopt;
}

FakeStore::FakeStore(std::shared_ptr<const NowProvider> clock)
    : clock_(clock ? std::move(clock) : std::make_shared<SystemNow>()), server_(std::make_unique<httplib::Server>()) {
    // The server calls this from its worker threads, possibly several at once, so shared state is
    // reached only through the members that lock.
    const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        ReceivedRequest received;
        received.method = request.method;
        received.path = request.path;
        // The query is cut from the raw target, so its escapes are still there for queryItems to
        // decode after splitting.
        const auto question = request.target.find('?');
        if (question != std::string::npos) received.query = request.target.substr(question + 1);
        for (const auto& [name, value] : request.headers) {
            // The server's own bookkeeping fields are not what the client sent.
            if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT")
                continue;
            received.headers.add(name, value);
        }
        received.body = request.body;
        received.at = clock_->now();
        // The answer is chosen before the request is recorded, so a responder that looks at
        // received() does not find the request it is answering.
        const FakeAnswer answer = next(received);
        record(std::move(received));

        // The request is already recorded at this point, so a test can wait for its arrival while
        // the answer is still held back.
        if (answer.delivery == FakeAnswer::Delivery::stalled) waitUntilReleased();
        response.status = answer.status;
        for (const auto& [name, value] : answer.headers.fields()) response.set_header(name, value);
        // The content providers below run after this handler has returned, so they capture copies
        // of the body and not references to these locals.
        const std::string body = answer.body;
        if (answer.delivery == FakeAnswer::Delivery::endless) {
            // The provider never reports that it is done, so it is called again and again until a
            // write fails or the server stops.
            response.set_chunked_content_provider(answer.contentType, [body](std::size_t, httplib::DataSink& sink) {
                return sink.write(body.data(), body.size());
            });
        } else if (answer.delivery == FakeAnswer::Delivery::oversized) {
            response.set_content_provider(answer.announcedLength, answer.contentType,
                                          [body](std::size_t, std::size_t length, httplib::DataSink& sink) {
                                              // `length` is what remains of the announced size, so
                                              // the last piece is shortened to fit: 10 announced
                                              // bytes with a 4-byte chunk go out as 4, 4 and 2.
                                              return sink.write(body.data(), std::min(length, body.size()));
                                          });
        } else if (answer.delivery == FakeAnswer::Delivery::trickled) {
            response.set_content_provider(body.size(), answer.contentType,
                                          [this, body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                              // The first byte goes out at once and each later one
                                              // after 20 ms, so 50 bytes take about a second. A
                                              // release breaks the transfer off, which keeps a
                                              // long body from delaying the store's shutdown.
                                              if (offset > 0 && pauseUnlessReleased(std::chrono::milliseconds(20)))
                                                  return false;
                                              return sink.write(body.data() + offset, 1);
                                          });
        } else if (answer.delivery == FakeAnswer::Delivery::truncated) {
            const std::string half = answer.body.substr(0, answer.body.size() / 2);
            // The full length is announced but the second call fails, which ends the transfer
            // early: of 11 bytes, 5 are sent.
            response.set_content_provider(answer.body.size(), answer.contentType,
                                          [half](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                              if (offset == 0) sink.write(half.data(), half.size());
                                              return offset == 0;
                                          });
        } else if (!answer.body.empty()) {
            response.set_content(answer.body, answer.contentType);
        }
    };
    // Without it, an answer's header and body segments meet delayed acknowledgements: about
    // 40 ms per request on the loopback.
    server_->set_tcp_nodelay(true);
    // Routes are keyed by path alone, so these four methods share them; a responder that cares
    // about the method has to read it from the request.
    server_->Get(".*", handler);
    server_->Post(".*", handler);
    server_->Put(".*", handler);
    server_->Delete(".*", handler);
    // Binding here lets the system pick a free port and makes port_ known before the thread
    // starts. The wait below matters too: a stop() that came before the server was running would
    // have no effect, and the join in the destructor would hang.
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::yield();
}

// The order matters: the server thread ends only after its workers do, and a worker holding a
// stalled answer waits until release() is called.
FakeStore::~FakeStore() {
    release();
    server_->stop();
    thread_.join();
}

std::string FakeStore::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

// The services share one address, so they are told apart only by path. Routes must include the
// prefixes added here, as in "/v1/acls" for the ads API.
SourceEndpoints FakeStore::endpoints() const {
    SourceEndpoints endpoints;
    endpoints.itunes = baseUrl();
    endpoints.appStoreWeb = baseUrl();
    endpoints.searchHints = baseUrl();
    endpoints.appleAdsAPI = baseUrl() + "/v1";
    endpoints.appleAdsToken = baseUrl() + "/auth/oauth2/token";
    return endpoints;
}

// Replaces whatever the path had, a responder included, and starts counting from the first answer
// again.
void FakeStore::answer(const std::string& path, std::vector<FakeAnswer> answers) {
    std::lock_guard lock(mutex_);
    routes_[path] = Route{std::move(answers), 0, {}};
}

void FakeStore::respond(const std::string& path, std::function<FakeAnswer(const ReceivedRequest&)> responder) {
    std::lock_guard lock(mutex_);
    routes_[path] = Route{{}, 0, std::move(responder)};
}

// Picks the answer for a request. A responder takes precedence over a list of answers, and a path
// with neither gets a 404.
FakeAnswer FakeStore::next(const ReceivedRequest& request) {
    std::function<FakeAnswer(const ReceivedRequest&)> responder;
    {
        std::lock_guard lock(mutex_);
        const auto route = routes_.find(request.path);
        if (route == routes_.end()) return FakeAnswer::failure(404);
        auto& [answers, served, routeResponder] = route->second;
        if (!routeResponder) {
            if (answers.empty()) return FakeAnswer::failure(404);
            // The index is held at the last answer: with two answers, successive requests get 0,
            // 1, 1 and so on. Counting under the lock keeps simultaneous requests from taking the
            // same turn.
            return answers[std::min(served++, answers.size() - 1)];
        }
        // The responder is copied and called after the lock is gone, because it may call back into
        // the store, and locking this mutex twice on one thread would deadlock.
        responder = routeResponder;
    }
    return responder(request);
}

void FakeStore::record(ReceivedRequest request) {
    std::lock_guard lock(mutex_);
    received_.push_back(std::move(request));
    changed_.notify_all();
}

std::vector<ReceivedRequest> FakeStore::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

std::vector<ReceivedRequest> FakeStore::received(const std::string& path) const {
    auto all = received();
    std::erase_if(all, [&](const ReceivedRequest& request) { return request.path != path; });
    return all;
}

// Counts requests on all paths since the store was created, not since the last call. There is no
// time limit, so a count that is never reached blocks the test.
void FakeStore::waitForRequests(std::size_t count) const {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return received_.size() >= count; });
}

// Release is final, as the flag is never cleared: later stalled answers go out at once, and
// trickled ones break off after their first byte.
void FakeStore::release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
}

void FakeStore::waitUntilReleased() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return released_; });
}

// Returns true as soon as the store is released, even in the middle of the pause, and false once
// the full pause has passed.
bool FakeStore::pauseUnlessReleased(std::chrono::milliseconds pause) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, pause, [&] { return released_; });
}

}
