#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "models/AppID.hpp"
#include "models/AppKeywordInsight.hpp"
#include "models/Clock.hpp"
#include "models/KeywordScore.hpp"
#include "models/RankedSearch.hpp"
#include "models/ValueEquality.hpp"

namespace kestravo {

// A keyword tracked for an app in a market.
struct TrackedKeyword {
    std::int64_t keywordId = 0;
    std::string term;
    std::optional<std::string> notes;
    Date addedAt;

    auto fields() const { return std::tie(keywordId, term, notes, addedAt); }
    KESTRAVO_VALUE_EQUALITY(TrackedKeyword)
};

// One point of a row's trend; an absent position means not ranked that day.
struct TrendPoint {
    std::string day;
    std::optional<std::int64_t> position;

    auto fields() const { return std::tie(day, position); }
    KESTRAVO_VALUE_EQUALITY(TrendPoint)
};

// One row of the tracked-keyword table. A change is the earlier position minus the current one.
struct TrackedKeywordRow {
    std::int64_t keywordId = 0;
    std::string term;
    std::optional<std::string> notes;
    std::optional<std::int64_t> position;
    std::optional<std::int64_t> change1d;
    std::optional<std::int64_t> change7d;
    std::optional<Date> lastUpdate;
    std::optional<std::int64_t> popularity;
    std::optional<std::int64_t> difficulty;
    std::optional<PopularitySource> popularitySource;
    std::optional<std::int64_t> opportunity;
    std::optional<OpportunityClassification> classification;
    std::vector<Competitor> topApps;
    std::optional<std::int64_t> appsCount;
    std::vector<std::string> tags;
    std::vector<TrendPoint> trend;

    // Sort keys that put absent values at a fixed end.
    std::int64_t change1dSortKey() const { return change1d.value_or(0); }
    std::int64_t change7dSortKey() const { return change7d.value_or(0); }
    Date lastUpdateSortKey() const { return lastUpdate.value_or(kDistantPast); }
    std::int64_t popularitySortKey() const { return popularity.value_or(-1); }
    std::int64_t difficultySortKey() const { return difficulty.value_or(std::numeric_limits<std::int64_t>::max()); }
    std::int64_t opportunitySortKey() const { return opportunity.value_or(-1); }
    std::int64_t appsCountSortKey() const { return appsCount.value_or(-1); }

    auto fields() const {
        return std::tie(keywordId, term, notes, position, change1d, change7d, lastUpdate, popularity, difficulty,
                        popularitySource, opportunity, classification, topApps, appsCount, tags, trend);
    }
    KESTRAVO_VALUE_EQUALITY(TrackedKeywordRow)
};

// A stored daily position of an app for a keyword in a market.
struct RankPoint {
    AppID appId;
    std::int64_t keywordId = 0;
    std::string country;
    std::string day;
    std::optional<std::int64_t> position;

    auto fields() const { return std::tie(appId, keywordId, country, day, position); }
    KESTRAVO_VALUE_EQUALITY(RankPoint)
};

// A stored daily snapshot of an app's store metadata in a market.
struct AppMetaSnapshot {
    std::optional<std::int64_t> id;
    AppID appId;
    std::string country;
    std::string date;
    std::optional<std::string> title;
    std::optional<std::string> subtitle;
    std::optional<std::int64_t> ratingCount;
    std::optional<double> averageRating;
    std::optional<std::string> version;
    // False when the app's page was not read for the snapshot: then an absent subtitle says
    // nothing about the app.
    bool subtitleRead = true;

    auto fields() const {
        return std::tie(id, appId, country, date, title, subtitle, ratingCount, averageRating, version, subtitleRead);
    }
    KESTRAVO_VALUE_EQUALITY(AppMetaSnapshot)
};

}
