#pragma once

// The one read step of a keyword in a market: today's stored read, or a fresh search that is
// stored with a rank point for every tracking app and then scored.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/ScoringService.hpp"
#include "models/Clock.hpp"
#include "models/RankedSearch.hpp"
#include "sources/AppSearching.hpp"
#include "store/AppDatabase.hpp"

namespace kestravo {

class KeywordReadService {
public:
    KeywordReadService(AppDatabase database, std::shared_ptr<const RankedSearching> rankedSearch,
                       std::shared_ptr<const NowProvider> now, std::optional<ScoringService> scoring);

    // The read that stands for today. Unless forced, a read stored today is reused (it only
    // adds the rank points and insights still missing); otherwise the term is searched, the read
    // and every tracking app's point are stored under the read's day, and the read is scored.
    // Throws the search's SourceError or the database's error unchanged; what was stored before
    // stays.
    RankedSearch read(std::int64_t keywordId, const std::string& term, const std::string& marketKey, bool force) const;

    // Adds the missing rank points and insights of the day from its stored read, without any
    // request; false when no read of that day is stored.
    bool applyStoredRead(std::int64_t keywordId, std::string_view marketKey, std::string_view day) const;

    const AppDatabase& database() const { return database_; }

private:
    // The stored read's points for the tracking apps without one, and their insights.
    void addMissing(const RankedSearch& stored, std::int64_t keywordId, std::string_view marketKey,
                    std::string_view day) const;
    std::vector<RankPoint> pointsFor(const RankedSearch& read, std::int64_t keywordId, std::string_view marketKey,
                                     std::string_view day) const;

    AppDatabase database_;
    std::shared_ptr<const RankedSearching> rankedSearch_;
    std::shared_ptr<const NowProvider> now_;
    std::optional<ScoringService> scoring_;
};

}
