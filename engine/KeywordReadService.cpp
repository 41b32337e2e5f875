/*
 * Supplies a keyword's ranked search in a market, from today's stored read or from a new request,
 * and derives rank points for the tracked apps from it. A new read is stored, then turned into
 * points, then scored if there is a scoring service. A stored read only has its missing points and
 * insights filled in, which applyStoredRead also does for a given day without a request.
 */
#include "engine/KeywordReadService.hpp"

#include "models/DayKey.hpp"
#include "store/RankRepository.hpp"
#include "store/SearchReadRepository.hpp"
#include "store/TrackingRepository.hpp"

namespace kestravo {

KeywordReadService::KeywordReadService(AppDatabase database, std::shared_ptr<const RankedSearching> rankedSearch,
                                       std::shared_ptr<const NowProvider> now, std::optional<ScoringService> scoring)
    : database_(std::move(database)),
      rankedSearch_(std::move(rankedSearch)),
      now_(std::move(now)),
      scoring_(std::move(scoring)) {}

std::vector<RankPoint> KeywordReadService::pointsFor(const RankedSearch& read, std::int64_t keywordId,
                                                     std::string_view marketKey, std::string_view day) const {
    std::vector<RankPoint> points;
    // Tracking is looked up at the time of the call, so an app added after the read was stored
    // gets its point from that read.
    for (const AppID appId : TrackingRepository(database_).trackedAppIds(keywordId, marketKey)) {
        points.push_back(RankPoint{appId, keywordId, std::string(marketKey), std::string(day), read.position(appId)});
    }
    return points;
}

RankedSearch KeywordReadService::read(std::int64_t keywordId, const std::string& term, const std::string& marketKey,
                                      bool force) const {
    const RankRepository ranks(database_);
    const SearchReadRepository reads(database_);
    if (!force) {
        const std::string today = DayKey::from(now_->now());
        if (auto stored = reads.read(keywordId, marketKey, today)) {
            addMissing(*stored, keywordId, marketKey, today);
            return std::move(*stored);
        }
    }
    // A failing search leaves here before anything is written.
    RankedSearch fresh = rankedSearch_->search(term, marketKey);
    reads.upsert(fresh, keywordId);
    // The day comes from the fetch time, since midnight may have passed after today was worked
    // out.
    const std::string day = DayKey::from(fresh.fetchedAt());
    // Upsert lets a forced second read replace the day's points, whereas addMissing keeps those
    // already there.
    ranks.upsert(pointsFor(fresh, keywordId, marketKey, day));
    if (scoring_) scoring_->scoreRead(fresh, keywordId, term, marketKey, day);
    return fresh;
}

bool KeywordReadService::applyStoredRead(std::int64_t keywordId, std::string_view marketKey,
                                         std::string_view day) const {
    const auto stored = SearchReadRepository(database_).read(keywordId, marketKey, day);
    // False means that the day has no stored read and nothing was changed.
    if (!stored) return false;
    addMissing(*stored, keywordId, marketKey, day);
    return true;
}

void KeywordReadService::addMissing(const RankedSearch& stored, std::int64_t keywordId, std::string_view marketKey,
                                    std::string_view day) const {
    RankRepository(database_).insertMissing(pointsFor(stored, keywordId, marketKey, day));
    // An app that began tracking after the read was scored has no insight of the day yet.
    if (scoring_) scoring_->completeInsights(stored, keywordId, marketKey, day);
}
}
