#pragma once

// The transport over libcurl. All requests of one transport share a connection cache, DNS
// cache and TLS sessions. Peers are always verified; redirects are left to the caller.

#include <memory>

#include "sources/HttpTransport.hpp"

namespace kestravo {

class CurlTransport final : public HttpTransport {
public:
    CurlTransport();
    ~CurlTransport() override;
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    HttpResponse perform(const HttpRequest& request) override;

private:
    struct Shared;
    std::unique_ptr<Shared> shared_;
};

}
