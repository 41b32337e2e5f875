#pragma once

// The App Store web pages: the ranked identifiers of a market's search page and the facts of
// an app's page, both read from the pages' server data.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "models/AppID.hpp"
#include "models/Json.hpp"
#include "sources/HTTPClient.hpp"
#include "sources/SourceEndpoints.hpp"

namespace kestravo {

struct AppPageInfo {
    std::string title; // never empty
    std::optional<std::string> subtitle;
    std::int64_t ratingCount = 0;
    double averageRating = 0;
    std::optional<std::string> genre;
    std::optional<std::string> version;

    // Throws SourceError (contractChanged, "appstore.ssr") when the page has no title.
    static AppPageInfo fromJson(const Json& json);

    friend bool operator==(const AppPageInfo&, const AppPageInfo&) = default;
};

// The facts of an app's App Store page in a market (a market key; only its country counts).
class AppPageReading {
public:
    virtual ~AppPageReading() = default;
    virtual AppPageInfo appPage(AppID id, const std::string& market) const = 0;
};

class AppStoreSSRAdapter final : public AppPageReading {
public:
    static constexpr const char* userAgent =
        "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 "
        "Safari/605.1.15";
    // Sent with every page request.
    static const HttpHeaders& headers();

    explicit AppStoreSSRAdapter(HTTPClient client, const SourceEndpoints& endpoints = {});

    std::vector<AppID> search(const std::string& term, const std::string& market) const;
    AppPageInfo appPage(AppID id, const std::string& market) const override;

private:
    Json page(const std::string& url) const;

    HTTPClient client_;
    std::string base_;
};

}
