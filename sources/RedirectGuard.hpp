#pragma once

// Judges every redirect hop against the request the exchange started with.

#include <array>
#include <optional>
#include <string_view>

#include "sources/HttpTransport.hpp"

namespace kestravo {

class RedirectGuard {
public:
    static const RedirectGuard& shared();

    // Removed from a request that a redirect takes to another origin.
    static constexpr std::array<std::string_view, 4> strippedHeaders{"X-Kestravo-License", "Authorization",
                                                                     "Proxy-Authorization", "Cookie"};

    static bool isSameOrigin(std::string_view a, std::string_view b);

    // The request to follow from the hop at `currentUrl` to `proposed`, or none to refuse the
    // redirect: a request that carries a body or credentials never leaves its origin, and no
    // hop goes from https to plain http.
    std::optional<HttpRequest> redirectRequest(const HttpRequest& original, std::string_view currentUrl,
                                               HttpRequest proposed) const;
};

}
