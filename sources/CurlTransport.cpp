/*
 * Performs one HTTP exchange per call with libcurl and returns its status, headers and body.
 * perform() sets up a fresh easy handle, and curl then calls onHeader, onBody and onProgress on
 * the Exchange they share while the transfer blocks the caller. The callbacks collect the answer,
 * enforce the body cap and notice cancellation; perform() turns their verdict and curl's code into
 * an exception or a response. Connections, DNS results and TLS sessions are kept across calls in
 * Shared, whose mutexes curl locks through callbacks.
 */
#include "sources/CurlTransport.hpp"

#include <curl/curl.h>

#include <array>
#include <chrono>
#include <cmath>
#include <mutex>
#include <stop_token>

#include "models/Task.hpp"

namespace kestravo {
namespace {

void initialiseOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Failures that happen before any server is reached: what being offline looks like.
bool reachedNoServer(CURLcode code) {
    return code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_RESOLVE_PROXY || code == CURLE_COULDNT_CONNECT;
}

struct Exchange {
    HttpResponse response;
    std::stop_token stop;
    std::size_t maxBodyBytes = 0;
    bool tooLarge = false;
};

// Receives the body once inflated, so the cap holds for a small compressed answer too.
size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto& exchange = *static_cast<Exchange*>(user);
    const std::size_t length = size * count;
    // Compares with the room left, since adding the sizes could overflow. With a cap of 100 and 90
    // bytes held, 10 more fit and 11 end the transfer; the body never exceeds the cap, so the
    // subtraction cannot wrap.
    if (length > exchange.maxBodyBytes - exchange.response.body.size()) {
        exchange.tooLarge = true;
        return 0; // ends the transfer
    }
    exchange.response.body.append(data, length);
    return length;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto& response = static_cast<Exchange*>(user)->response;
    std::string_view line(data, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    // Each response of an exchange (an interim 100, a proxy's answer) starts with its status line.
    if (line.starts_with("HTTP/")) {
        response.headers = {};
        return size * count;
    }
    const auto colon = line.find(':');
    // The blank line that ends the headers has no colon. It still reports its full size, as curl
    // treats a smaller count as an error.
    if (colon == std::string_view::npos) return size * count;
    auto value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    response.headers.add(std::string(line.substr(0, colon)), std::string(value));
    return size * count;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A nonzero result makes curl stop with CURLE_ABORTED_BY_CALLBACK, which perform() turns into
    // CancellationError.
    return static_cast<Exchange*>(user)->stop.stop_requested() ? 1 : 0;
}

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

} // namespace

struct CurlTransport::Shared {
    CURLSH* share = nullptr;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;

    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
        static_cast<Shared*>(user)->locks[data].lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* user) { static_cast<Shared*>(user)->locks[data].unlock(); }
};

CurlTransport::CurlTransport() : shared_(std::make_unique<Shared>()) {
    initialiseOnce();
    shared_->share = curl_share_init();
    curl_share_setopt(shared_->share, CURLSHOPT_LOCKFUNC, &Shared::lock);
    curl_share_setopt(shared_->share, CURLSHOPT_UNLOCKFUNC, &Shared::unlock);
    // curl keeps this raw pointer, so Shared lives on the heap, where its address stays fixed.
    curl_share_setopt(shared_->share, CURLSHOPT_USERDATA, shared_.get());
    curl_share_setopt(shared_->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
    curl_share_setopt(shared_->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(shared_->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
}

// Runs before shared_ is destroyed, since curl still uses the lock callbacks during cleanup. No
// perform() may be running by then.
CurlTransport::~CurlTransport() { curl_share_cleanup(shared_->share); }

HttpResponse CurlTransport::perform(const HttpRequest& request) {
    checkCancellation();
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy) throw TransportError("could not start a transfer");
    CURL* e = easy.get();
    Exchange exchange;
    exchange.stop = currentStopToken();
    exchange.maxBodyBytes = request.bounds.maxBodyBytes;
    char errorText[CURL_ERROR_SIZE] = {};

    std::unique_ptr<curl_slist, ListDeleter> headerList;
    const auto appendHeader = [&](const std::string& line) {
        curl_slist* next = curl_slist_append(headerList.get(), line.c_str());
        if (next == nullptr) throw TransportError("out of memory");
        // curl returns the head of the list, after the first append the same pointer as before.
        // Releasing first keeps reset() from freeing the list it is about to hold; after a failed
        // append the old list is still owned and gets freed.
        headerList.release();
        headerList.reset(next);
    };
    for (const auto& [name, value] : request.headers.fields()) {
        if ((name + value).find_first_of("\r\n", 0) != std::string::npos || name.find(':') != std::string::npos) {
            throw TransportError("a request header holds a line break or a colon in its name");
        }
        // "Name;" sends a header with an empty value; "Name:" would remove it.
        appendHeader(value.empty() ? name + ";" : name + ": " + value);
    }
    // Send exactly the headers asked for: no interim 100-continue, no implied form type.
    appendHeader("Expect:");
    if (request.body && !request.headers.has("Content-Type")) appendHeader("Content-Type:");

    // Rounds to whole seconds, with at least 1: 0.4 would round to 0, which curl takes as its
    // default connect timeout and as no idle check.
    const long timeoutSeconds = std::max(1L, std::lround(request.timeout));
    curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(e, CURLOPT_SHARE, shared_->share);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is handed back as the response, not followed.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    // The timeout is of idleness: a slow but moving transfer goes on.
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, timeoutSeconds);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, timeoutSeconds);
    // ... and the deadline bounds the whole exchange, however steadily a server trickles.
    const auto deadlineMillis = std::max(1L, std::lround(request.bounds.deadline * 1000));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, deadlineMillis);
    // A declared length past the cap ends the exchange before any of the body arrives.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.bounds.maxBodyBytes));
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, headerList.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &exchange);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &exchange);
    // curl calls onProgress only with this switched off; otherwise a cancellation during the
    // transfer would go unnoticed.
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &exchange);
    if (request.method == "HEAD") {
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else if (request.method == "GET" && !request.body) {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else {
        if (request.body || request.method == "POST") {
            const std::string empty;
            const std::string& body = request.body ? *request.body : empty;
            // Set before the copy below, which takes this many bytes; without it curl would stop
            // at the first zero byte.
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
            // Copied because the local string used for a missing body is gone before the transfer
            // starts.
            curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, body.c_str());
        }
        // Replaces only the method word, so a PUT with a body is sent by the post mechanism under
        // its own name.
        if (request.method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }

    const auto started = std::chrono::steady_clock::now();
    const CURLcode code = curl_easy_perform(e);
    if (code == CURLE_ABORTED_BY_CALLBACK) throw CancellationError();
    // Tested before the general error check, because the 0 returned by onBody shows up as a write
    // error.
    if (exchange.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        throw AnswerBoundError(AnswerBoundError::Reason::tooLarge, request.bounds);
    // A timeout is the deadline's, not a silence's, once the deadline has passed (by curl's
    // clock, which can run a little ahead of ours).
    constexpr auto kClockSlack = std::chrono::milliseconds(50);
    // With a deadline of 30000 ms, a timeout after 29960 ms counts as the deadline, while one
    // after 10000 ms is a connect or idle timeout and becomes a TransportError below.
    if (code == CURLE_OPERATION_TIMEDOUT &&
        std::chrono::steady_clock::now() - started + kClockSlack >= std::chrono::milliseconds(deadlineMillis))
        throw AnswerBoundError(AnswerBoundError::Reason::deadline, request.bounds);
    if (code != CURLE_OK) {
        std::string text = curl_easy_strerror(code);
        if (errorText[0] != '\0') text += std::string(": ") + errorText;
        throw TransportError(text, reachedNoServer(code));
    }
    // An HTTP error status is no curl failure here, so a 404 is returned like any other response.
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &exchange.response.status);
    return std::move(exchange.response);
}

}
