#pragma once

// A loopback HTTP server in the test process that stands in for every outside service. Each
// path is told how to answer (in the real services' formats, see StoreFormats.hpp), including
// faults; everything it receives is recorded.

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "models/Clock.hpp"
#include "sources/HttpHeaders.hpp"
#include "sources/SourceEndpoints.hpp"
#include "sources/UrlParts.hpp"

namespace httplib {
class Server;
}

namespace kestravo::testing {

struct FakeAnswer {
    enum class Delivery {
        whole,
        truncated, // announces the whole length but sends half and hangs up
        stalled, // answers only once released (or never, until the store stops)
        endless, // a chunked body that repeats `body` for as long as the client reads
        oversized, // announces `announcedLength` bytes and sends `body` over and over
        trickled, // sends the body a byte at a time, a little apart
    };

    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    HttpHeaders headers;
    Delivery delivery = Delivery::whole;
    std::size_t announcedLength = 0;

    static FakeAnswer ok(std::string body, std::string contentType = "application/json");
    static FakeAnswer status429(std::optional<std::string> retryAfter = std::nullopt);
    static FakeAnswer failure(int status, std::string body = {});
    static FakeAnswer redirect(std::string location, int status = 302);
    static FakeAnswer truncated(std::string body);
    static FakeAnswer stalled();
    static FakeAnswer endless(std::string chunk);
    static FakeAnswer oversized(std::size_t announcedLength, std::string chunk);
    static FakeAnswer trickled(std::string body);
};

struct ReceivedRequest {
    std::string method;
    std::string path; // decoded
    std::string query; // raw, as sent
    HttpHeaders headers;
    std::string body;
    Date at; // by the store's clock

    // The request as a careless server echoes it in an error body: every header, the body as
    // received and its form fields decoded, in a JSON object.
    std::string echo() const;

    // The query's items in order, percent-decoded ("+" stays "+").
    QueryItems queryItems() const;
    std::optional<std::string> queryValue(std::string_view name) const;
};

class FakeStore {
public:
    // Requests are stamped with `clock` when given, else with the system clock.
    explicit FakeStore(std::shared_ptr<const NowProvider> clock = nullptr);
    ~FakeStore();
    FakeStore(const FakeStore&) = delete;
    FakeStore& operator=(const FakeStore&) = delete;

    // "http://127.0.0.1:<port>"
    std::string baseUrl() const;
    // Every service on this store, under the real services' paths.
    SourceEndpoints endpoints() const;

    // How the path answers, in turn; the last answer repeats. Unknown paths answer 404.
    void answer(const std::string& path, std::vector<FakeAnswer> answers);
    void answer(const std::string& path, FakeAnswer answer) { this->answer(path, std::vector{std::move(answer)}); }
    // How the path answers each request, decided from the request (its query, say).
    void respond(const std::string& path, std::function<FakeAnswer(const ReceivedRequest&)> responder);

    std::vector<ReceivedRequest> received() const;
    std::vector<ReceivedRequest> received(const std::string& path) const;
    // Blocks until `count` requests have arrived.
    void waitForRequests(std::size_t count) const;
    // Lets stalled answers go.
    void release();

private:
    struct Route {
        std::vector<FakeAnswer> answers;
        std::size_t served = 0;
        std::function<FakeAnswer(const ReceivedRequest&)> responder;
    };

    FakeAnswer next(const ReceivedRequest& request);
    void record(ReceivedRequest request);
    void waitUntilReleased();
    // Whether the store was released within the pause.
    bool pauseUnlessReleased(std::chrono::milliseconds pause);

    std::shared_ptr<const NowProvider> clock_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::map<std::string, Route> routes_;
    std::vector<ReceivedRequest> received_;
    bool released_ = false;
};

}
