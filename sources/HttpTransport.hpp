#pragma once

// One HTTP exchange, and the transport that performs it. A transport never follows
// redirects itself: the HTTP client does, so that it can judge every hop.

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>

#include "sources/HttpHeaders.hpp"

namespace kestravo {

// What one answer may cost, so that no server can fill the memory or hold a request for ever.
struct AnswerBounds {
    // The largest real answers (a search of 200 results, an App Store page, a report page) stay
    // below 4 MB; an adapter whose format needs more asks for it.
    static constexpr std::size_t kDefaultMaxBodyBytes = 32 * 1024 * 1024;
    static constexpr double kDefaultDeadline = 300;

    std::size_t maxBodyBytes = kDefaultMaxBodyBytes; // the body as delivered, once inflated
    double deadline = kDefaultDeadline; // seconds for the whole exchange, however steady the flow

    friend bool operator==(const AnswerBounds&, const AnswerBounds&) = default;
};

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    HttpHeaders headers;
    std::optional<std::string> body;
    double timeout = 60; // seconds of silence
    std::string kind; // names the request in errors, as its adapter names its source
    AnswerBounds bounds;
};

struct HttpResponse {
    long status = 0; // below 100 when the answer was not HTTP
    HttpHeaders headers;
    std::string body;
};

// A failure to exchange (connection, TLS, timeout, a cut-off body); the text is readable and
// never holds request headers or bodies.
class TransportError : public std::runtime_error {
public:
    explicit TransportError(const std::string& text, bool unreachable = false)
        : std::runtime_error(text), unreachable_(unreachable) {}
    // No server was reached at all: its name did not resolve or no connection could be made.
    bool unreachable() const { return unreachable_; }

private:
    bool unreachable_;
};

// An answer beyond its request's bounds. Unlike other transport failures it is not worth
// another attempt: the next one would cost as much.
class AnswerBoundError : public TransportError {
public:
    enum class Reason { tooLarge, deadline };

    AnswerBoundError(Reason reason, const AnswerBounds& bounds);
    Reason reason() const { return reason_; }

private:
    Reason reason_;
};

class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    // Throws TransportError, or CancellationError when the current task is cancelled.
    virtual HttpResponse perform(const HttpRequest& request) = 0;
};

}
