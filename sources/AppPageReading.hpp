#pragma once

// What the rest of the system reads from an app's App Store page, without the page's transport.

#include <cstdint>
#include <optional>
#include <string>

#include "models/AppID.hpp"
#include "models/Json.hpp"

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

}
