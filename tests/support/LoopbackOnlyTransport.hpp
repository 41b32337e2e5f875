#pragma once

// The transport of every test: libcurl, but only to the loopback fake servers, so that an
// address a fixture forgot to point home (an artwork host, a real service) fails at once
// instead of reaching the internet.

#include <memory>

#include "sources/CurlTransport.hpp"

namespace kestravo::testing {

class LoopbackOnlyTransport final : public HttpTransport {
public:
    HttpResponse perform(const HttpRequest& request) override {
        if (!isLoopback(request.url)) throw TransportError("Tests reach only 127.0.0.1, not " + request.url);
        return curl_.perform(request);
    }

private:
    static bool isLoopback(const std::string& url) {
        for (const char* prefix : {"http://127.0.0.1:", "https://127.0.0.1:", "http://127.0.0.1/", "https://127.0.0.1/"}) {
            if (url.starts_with(prefix)) return true;
        }
        return false;
    }

    CurlTransport curl_;
};

inline std::shared_ptr<HttpTransport> loopbackTransport() { return std::make_shared<LoopbackOnlyTransport>(); }

}
