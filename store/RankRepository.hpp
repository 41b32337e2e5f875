#pragma once

// The rank points: an app's position for a keyword in a market on a day (none: not ranked).

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "models/TrackedKeyword.hpp"
#include "store/AppDatabase.hpp"
#include "store/KeywordCountryPair.hpp"

namespace kestravo {

class RankRepository {
public:
    struct LatestTwo {
        std::optional<RankPoint> current;
        std::optional<RankPoint> previous;
    };

    explicit RankRepository(AppDatabase db) : db(std::move(db)) {}

    // Writes every point, overwriting the position of a stored point of the same day.
    void upsert(const std::vector<RankPoint>& points) const;
    // Adds the points not stored yet; stored ones keep their position.
    void insertMissing(const std::vector<RankPoint>& points) const;
    // Pairs read on `day` for which some tracking app has no point of that day.
    std::vector<KeywordCountryPair> pairsMissingPoints(std::string_view day) const;
    // Oldest day first, within the days given.
    std::vector<RankPoint> history(AppID appId, std::int64_t keywordId, std::string_view country,
                                   std::optional<std::string_view> from, std::optional<std::string_view> to) const;
    LatestTwo latestTwo(AppID appId, std::int64_t keywordId, std::string_view country) const;
    // The position on the latest day at or before `overDays` days before the latest point,
    // minus the latest position (positive: moved up).
    std::optional<std::int64_t> change(AppID appId, std::int64_t keywordId, std::string_view country,
                                       std::int64_t overDays) const;

    AppDatabase db;
};

}
