/*
 * Decides whether a redirect is followed, and with which headers. A drop from https is refused
 * first; then a hop to the original origin passes unchanged, a request with credentials is
 * refused, and what remains goes on without the listed headers.
 */
#include "sources/RedirectGuard.hpp"

#include "sources/UrlParts.hpp"

namespace kestravo {
namespace {

bool carriesCredentials(const HttpRequest& request) {
    // A body counts as soon as it is present, even an empty one.
    return request.body.has_value() || request.headers.has("Authorization") ||
           request.headers.has("X-Kestravo-License");
}

std::string schemeOf(std::string_view url) {
    const auto parts = parseUrl(url);
    // An unreadable URL gives an empty scheme, which is not https, so a hop to it from an https
    // URL is refused.
    return parts ? parts->scheme : std::string();
}

} // namespace

const RedirectGuard& RedirectGuard::shared() {
    static const RedirectGuard guard;
    return guard;
}

bool RedirectGuard::isSameOrigin(std::string_view a, std::string_view b) {
    const auto first = parseUrl(a);
    const auto second = parseUrl(b);
    if (!first || !second) return false;
    return first->scheme == second->scheme && first->host == second->host && first->port == second->port;
}

std::optional<HttpRequest> RedirectGuard::redirectRequest(const HttpRequest& original, std::string_view currentUrl,
                                                          HttpRequest proposed) const {
    const std::string target = schemeOf(proposed.url);
    // Looks at both the first and the current URL, so a chain from http to https and back to http
    // is refused at its last hop.
    if (target != "https" && (schemeOf(original.url) == "https" || schemeOf(currentUrl) == "https")) {
        return std::nullopt;
    }
    // Compares with the first request, not the current hop, so a chain that returns to its
    // starting origin keeps the proposed headers.
    if (isSameOrigin(original.url, proposed.url)) return proposed;
    if (carriesCredentials(original)) return std::nullopt;
    for (const auto name : strippedHeaders) proposed.headers.remove(name);
    return proposed;
}

}
