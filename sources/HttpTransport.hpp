#pragma once

// One HTTP exchange, and the transport that performs it. A transport never follows
// redirects itself: the HTTP client does, so that it can judge every hop.

#include <optional>
#include <stdexcept>
#include <string>

#include "sources/HttpHeaders.hpp"

namespace kestravo {

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    HttpHeaders headers;
    std::optional<std::string> body;
    double timeout = 60;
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
    using std::runtime_error::runtime_error;
};

class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    // Throws TransportError, or CancellationError when the current task is cancelled.
    virtual HttpResponse perform(const HttpRequest& request) = 0;
};

}
