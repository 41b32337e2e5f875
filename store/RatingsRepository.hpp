#pragma once

// Daily rating snapshots per app, storefront and day, and the summary built from them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/Ratings.hpp"
#include "models/AppID.hpp"
#include "store/AppDatabase.hpp"

namespace kestravo {

class RatingsRepository {
public:
    explicit RatingsRepository(AppDatabase db) : db(std::move(db)) {}

    // Replaces a stored snapshot of the same app, storefront and day.
    void save(const std::vector<RatingSnapshot>& snapshots) const;
    // Whether any storefront has a snapshot of the app that day.
    bool hasSnapshot(AppID appId, std::string_view day) const;
    void deleteAll(AppID appId) const;
    // Totals, per-storefront changes since `from` (or since the first snapshot) and a daily
    // history, from one read.
    RatingsSummary summary(AppID appId, const std::optional<std::string>& from) const;
    // Oldest day first.
    std::vector<RatingsPoint> countryHistory(AppID appId, std::string_view country,
                                             const std::optional<std::string>& from) const;

    // The summary of the snapshots (any order) of one app.
    static RatingsSummary buildSummary(const std::vector<RatingSnapshot>& snapshots,
                                       const std::optional<std::string>& from);

    AppDatabase db;
};

}
