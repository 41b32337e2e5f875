/*
 * Gathers what is known of a term in a market, from the database first and, if that falls short or
 * the caller forces it, by reading and scoring. The term is normalised and matched to a keyword
 * id, under which the read and the score are found. Both paths end in KeywordEvaluation::of, which
 * merges the two. Lookups and reads wrapped in orNone turn failures into none, while a
 * cancellation passes through.
 */
#include "engine/KeywordLookupService.hpp"

#include <algorithm>

#include "engine/BestEffort.hpp"
#include "models/DayKey.hpp"
#include "models/KeywordNormalizer.hpp"
#include "store/KeywordRepository.hpp"
#include "store/ScoreRepository.hpp"
#include "store/SearchReadRepository.hpp"

namespace kestravo {
namespace {

using besteffort::orNone;

} // namespace

KeywordEvaluation KeywordEvaluation::of(std::string term, std::int64_t keywordId, const RankedSearch& read,
                                        const std::optional<KeywordScore>& score, std::optional<AppID> appId) {
    KeywordEvaluation result;
    result.term = std::move(term);
    result.keywordId = keywordId;
    // Without a score these fields stay empty instead of becoming zero; evaluate takes an empty
    // difficulty as the sign that the stored data are incomplete.
    if (score) {
        result.popularity = score->popularity;
        result.popularitySource = score->popSource;
        result.difficulty = score->difficulty;
    }
    result.appsCount = read.resultCount();
    if (appId) result.position = read.position(*appId);
    const auto& competitors = read.competitors();
    // The minimum keeps the end iterator inside the list: 3 competitors give all 3, 12 give the
    // first 5.
    result.topApps.assign(competitors.begin(),
                          competitors.begin() + static_cast<std::ptrdiff_t>(
                                                    std::min(competitors.size(), KeywordEvaluation::kTopAppCount)));
    return result;
}

KeywordLookupService::KeywordLookupService(AppDatabase database, KeywordReadService keywordReadService,
                                           ScoringService scoring, std::shared_ptr<const NowProvider> now)
    : database_(std::move(database)),
      keywordReadService_(std::move(keywordReadService)),
      scoring_(std::move(scoring)),
      now_(std::move(now)) {}

std::optional<KeywordEvaluation> KeywordLookupService::storedEvaluation(std::string_view term,
                                                                        const std::string& marketKey,
                                                                        std::optional<AppID> appId) const {
    std::string normalized = KeywordNormalizer::normalize(term);
    if (normalized.empty()) return std::nullopt;
    const auto keywordId = orNone([&] { return KeywordRepository(database_).id(normalized); });
    if (!keywordId) return std::nullopt;
    const auto read = orNone([&] { return SearchReadRepository(database_).latest(*keywordId, marketKey); });
    if (!read) return std::nullopt;
    // A missing score does not end the lookup: the result then carries only what the read gives.
    const auto score = orNone([&] { return ScoreRepository(database_).latest(*keywordId, marketKey); });
    return KeywordEvaluation::of(std::move(normalized), *keywordId, *read, score, appId);
}

std::optional<KeywordEvaluation> KeywordLookupService::evaluate(std::string_view term, const std::string& marketKey,
                                                                std::optional<AppID> appId, bool force) const {
    if (!force) {
        auto stored = storedEvaluation(term, marketKey, appId);
        if (stored && stored->difficulty) return stored;
    }
    std::string normalized = KeywordNormalizer::normalize(term);
    if (normalized.empty()) return std::nullopt;
    // Unlike storedEvaluation, this adds an unknown keyword, because the read needs an id to be
    // stored under.
    const auto keywordId = orNone([&] { return KeywordRepository(database_).findOrCreate(normalized, now_->now()); });
    if (!keywordId) return std::nullopt;
    const auto read = orNone([&] { return keywordReadService_.read(*keywordId, normalized, marketKey, force); });
    if (!read) return std::nullopt;
    // Reading can already have scored the term, so a stored score is looked for before scoring
    // here.
    auto score = orNone([&] { return ScoreRepository(database_).latest(*keywordId, marketKey); });
    // Scored under the day the read was fetched, not the clock's day, so a reused read and its
    // score stay together across midnight.
    if (!score) score = scoring_.scoreRead(*read, *keywordId, normalized, marketKey, DayKey::from(read->fetchedAt()));
    return KeywordEvaluation::of(std::move(normalized), *keywordId, *read, score, appId);
}
}
