/*
 * Turns a seed phrase into a stream of distinct hint terms, and one term into a row with its
 * popularity and difficulty. The streaming path asks the hint source for the seed, then for its
 * lettered variants, and shares one set of seen terms across those requests. The scoring path goes
 * from keyword row to read to stored score, and computes a score itself only when the stored one
 * is absent or of another formula.
 */
#include "engine/research/ResearchService.hpp"

#include <set>
#include <unordered_set>

#include "engine/BestEffort.hpp"
#include "models/DayKey.hpp"
#include "models/KeywordNormalizer.hpp"
#include "store/KeywordRepository.hpp"
#include "store/ScoreRepository.hpp"
#include "store/TrackingRepository.hpp"

namespace kestravo {
namespace {

using besteffort::orNone;

constexpr std::string_view kExpansionLetters = "abcdefghijklmnopqrstuvwxyz";

} // namespace

ResearchService::ResearchService(std::shared_ptr<const HintsProviding> hints, KeywordReadService keywordReadService,
                                 ScoringService scoring, AppDatabase database, std::shared_ptr<const NowProvider> now)
    : hints_(std::move(hints)),
      keywordReadService_(std::move(keywordReadService)),
      scoring_(std::move(scoring)),
      database_(std::move(database)),
      now_(std::move(now)) {}

JobStream<ResearchRow> ResearchService::suggestions(std::string seed, std::string marketKey, bool expand) const {
    // The job holds its own copy of the service, so the stream stays valid after the object it was
    // asked from is gone.
    return JobStream<ResearchRow>([service = *this, seed = std::move(seed), marketKey = std::move(marketKey), expand](
                                      const auto& yield) { service.runSuggestions(seed, marketKey, expand, yield); });
}

void ResearchService::runSuggestions(const std::string& rawSeed, const std::string& marketKey, bool expand,
                                     const JobStream<ResearchRow>::Yield& yield) const {
    const std::string seed = KeywordNormalizer::normalize(rawSeed);
    if (seed.empty()) return;
    // Loaded once, before the first request: a term tracked while the stream runs keeps its old
    // mark, and a failed lookup marks all rows untracked.
    const auto tracked = orNone([&] {
                             return TrackingRepository(database_).trackedTermSet(marketKey);
                         }).value_or(std::set<std::string>{});
    std::unordered_set<std::string> seen;

    auto ask = [&](const std::string& prefix, ResearchRow::Source source) {
        if (isCancelled()) return;
        const auto hints = orNone([&] { return hints_->hints(prefix, marketKey); });
        if (!hints) return;
        for (const auto& hint : *hints) {
            std::string term = KeywordNormalizer::normalize(hint.term);
            // The seed's own hints come first, so a term that also turns up under "photo a" keeps
            // the source hint.
            if (term.empty() || !seen.insert(term).second) continue;
            const bool alreadyTracked = tracked.contains(term);
            yield({std::move(term), source, std::nullopt, std::nullopt, alreadyTracked});
        }
    };
    ask(seed, ResearchRow::Source::hint);
    if (!expand) return;
    for (const char letter : kExpansionLetters) ask(seed + " " + letter, ResearchRow::Source::expanded);
}

std::optional<ResearchRow> ResearchService::score(std::string_view rawTerm, const std::string& marketKey) const {
    const std::string term = KeywordNormalizer::normalize(rawTerm);
    if (term.empty()) return std::nullopt;
    const auto keywordId = orNone([&] { return KeywordRepository(database_).findOrCreate(term, now_->now()); });
    if (!keywordId) return std::nullopt;
    const auto read = orNone([&] { return keywordReadService_.read(*keywordId, term, marketKey, false); });
    if (!read) return std::nullopt;

    // Looked up after the read, so that a score stored during it is the one found.
    auto score = orNone([&] { return ScoreRepository(database_).latest(*keywordId, marketKey); });
    // A score of an older formula is worked out again, whatever its day.
    if (!score || score->formulaVersion != scoring_.formulaVersion())
        score = scoring_.scoreRead(*read, *keywordId, term, marketKey, DayKey::from(read->fetchedAt()));
    return ResearchRow{term, ResearchRow::Source::hint, score->popularity, score->difficulty, false};
}
}
