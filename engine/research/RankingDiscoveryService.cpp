/*
 * Lists the untracked keywords an app ranks for, and gathers further terms worth checking for it.
 * The list comes from stored reads alone. The candidates are collected from several sources into
 * one Gathered object: the app's own texts go first because they also yield the seed words that
 * the autocomplete and corpus searches start from, then category top terms and the neighbours of
 * tracked keywords follow. That order is also a ranking, since the result keeps it and is cut at
 * the limit. A source that fails adds nothing and the others go on.
 */
#include "engine/research/RankingDiscoveryService.hpp"

#include <algorithm>
#include <unordered_set>

#include "engine/BestEffort.hpp"
#include "engine/research/CompetitorService.hpp"
#include "models/KeywordNormalizer.hpp"
#include "models/StoreMarket.hpp"
#include "models/Text.hpp"
#include "scoring/GenreInference.hpp"
#include "scoring/KeywordMining.hpp"
#include "store/AppRepository.hpp"
#include "store/AppleTopTermRepository.hpp"
#include "store/CorpusRepository.hpp"
#include "store/KeywordRepository.hpp"
#include "store/ScoreRepository.hpp"
#include "store/SearchReadRepository.hpp"
#include "store/TrackingRepository.hpp"

namespace kestravo {
namespace {

using besteffort::orNone;

constexpr std::int64_t kOwnPhraseLimit = 40;
constexpr std::int64_t kDescriptionPhraseLimit = 40;
// Bounds the hint requests: 8 seeds with 2 prefixes each make at most 16 lookups per call.
constexpr std::size_t kAutocompleteSeeds = 8;
constexpr std::size_t kCorpusSeeds = 6;
// Applies per seed word, so 6 seeds ask for at most 240 rows.
constexpr std::int64_t kCorpusRows = 40;
constexpr std::int64_t kCategoryTopTerms = 300;
// Applies per tracked keyword: 10 neighbours with a phrase limit of 6 each come to 60 phrases.
constexpr std::size_t kNeighboursPerRead = 10;
constexpr std::int64_t kNeighbourPhraseLimit = 6;
// Counted in graphemes. Shorter words are still offered as terms but start no searches.
constexpr std::size_t kShortestSeedWord = 4;
// This value and the next serve only the sort in found(): a row without a popularity ranks as 0,
// one without a position as 999.
constexpr std::int64_t kAbsentPopularity = 0;
constexpr std::int64_t kAbsentPosition = 999;

std::vector<TrackedKeyword> trackedKeywords(const AppDatabase& database, AppID appId, const std::string& marketKey) {
    // A failed read counts as nothing tracked, so tracked keywords may then appear in the results.
    return orNone([&] { return TrackingRepository(database).trackedKeywords(appId, marketKey); })
        .value_or(std::vector<TrackedKeyword>{});
}

// The first `count` elements (all of them when there are fewer).
template <typename T> std::span<const T> firstOf(const std::vector<T>& values, std::size_t count) {
    // The span points into the vector and copies nothing, so the vector must outlive it.
    return std::span(values).first(std::min(count, values.size()));
}

} // namespace

// The terms gathered so far, in order, each once; and what later sources start from.
class RankingDiscoveryService::Gathered {
public:
    // Normalises first, so that spellings which come out the same count as one term and the length
    // limit applies to the stored form. The first source to offer a term fixes its place; later
    // offers are ignored.
    void offer(std::string_view text) {
        std::string term = KeywordNormalizer::normalize(text);
        if (term.empty() || text::graphemeCount(term) > kLongestTerm || !seen_.insert(term).second) return;
        terms_.push_back(std::move(term));
    }
    template <typename Texts> void offerAll(const Texts& texts) {
        for (const auto& text : texts) offer(text);
    }
    const std::vector<std::string>& terms() const { return terms_; }

    // When empty, the app's own texts and the category terms are left out.
    std::optional<Competitor> app;
    // Filled by gatherOwnTexts(); while empty, the autocomplete and corpus searches do nothing.
    std::vector<std::string> seedWords;

private:
    std::vector<std::string> terms_;
    // Holds the same texts as terms_, for the duplicate check.
    std::unordered_set<std::string> seen_;
};

// The hints, app lookup and app page sources may be null: each is checked before use and skipped
// if absent.
RankingDiscoveryService::RankingDiscoveryService(AppDatabase database, KeywordLookupService lookup,
                                                 std::shared_ptr<const HintsProviding> hints,
                                                 std::shared_ptr<const AppLookup> appLookup,
                                                 std::shared_ptr<const AppPageReading> appPages)
    : database_(std::move(database)),
      lookup_(std::move(lookup)),
      hints_(std::move(hints)),
      appLookup_(std::move(appLookup)),
      appPages_(std::move(appPages)) {}

// Joins the latest read of each untracked keyword with its term and score. A keyword whose read or
// term cannot be loaded is left out, but one without a score is still listed.
std::vector<KeywordEvaluation> RankingDiscoveryService::found(AppID appId, const std::string& marketKey) const {
    std::unordered_set<std::int64_t> tracked;
    for (const auto& keyword : trackedKeywords(database_, appId, marketKey)) tracked.insert(keyword.keywordId);
    const SearchReadRepository reads(database_);
    // Only the reads that list the app are decoded: a market can hold thousands of reads.
    const auto listing = orNone([&] {
                             return reads.keywordsWhoseLatestReadLists(appId, marketKey);
                         }).value_or(std::vector<std::int64_t>{});

    const KeywordRepository keywords(database_);
    const ScoreRepository scores(database_);
    std::vector<KeywordEvaluation> rows;
    for (const auto keywordId : listing) {
        if (tracked.contains(keywordId)) continue;
        const auto read = orNone([&] { return reads.latest(keywordId, marketKey); });
        // The listing and the read come from separate queries, so the position is checked again
        // here.
        if (!read || !read->position(appId)) continue;
        auto term = orNone([&] { return keywords.term(keywordId); });
        if (!term) continue;
        const auto score = orNone([&] { return scores.latest(keywordId, marketKey); });
        rows.push_back(KeywordEvaluation::of(std::move(*term), keywordId, *read, score, appId));
    }
    // Higher popularity first, then the better position. Rows of popularity and position (60, 12),
    // (none, 1) and (60, 3) come out as (60, 3), (60, 12), (none, 1); full ties keep the listing
    // order.
    std::ranges::stable_sort(rows, [](const KeywordEvaluation& a, const KeywordEvaluation& b) {
        const auto popularityA = a.popularity.value_or(kAbsentPopularity);
        const auto popularityB = b.popularity.value_or(kAbsentPopularity);
        if (popularityA != popularityB) return popularityA > popularityB;
        return a.position.value_or(kAbsentPosition) < b.position.value_or(kAbsentPosition);
    });
    return rows;
}

std::vector<std::string> RankingDiscoveryService::candidates(AppID appId, const std::string& marketKey,
                                                             std::int64_t limit) const {
    if (limit < 1) return {};
    const StoreMarket market = StoreMarket::fromKey(marketKey);
    Gathered gathered;
    gathered.app = orNone([&] { return AppRepository(database_).competitor(appId, marketKey); });
    if (gathered.app) gatherOwnTexts(appId, market.country, gathered);

    if (hints_) {
        for (const auto& word : firstOf(gathered.seedWords, kAutocompleteSeeds)) {
            // The seed "photo" is looked up as "photo" and as "photo " with a trailing space. If
            // one lookup fails, the hints of the other are still used.
            for (const std::string& prefix : {word, word + " "}) {
                if (const auto hints = orNone([&] { return hints_->hints(prefix, marketKey); })) {
                    for (const auto& hint : *hints) gathered.offer(hint.term);
                }
            }
        }
    }

    const CorpusRepository corpus(database_);
    for (const auto& word : firstOf(gathered.seedWords, kCorpusSeeds)) {
        CorpusRepository::Query query;
        query.country = market.country;
        query.contains = word;
        query.limit = kCorpusRows;
        if (const auto rows = orNone([&] { return corpus.search(query); })) {
            for (const auto& row : *rows) gathered.offer(row.term);
        }
    }

    // Needs a platform with Apple popularity, a stored app with a primary genre and an Apple Ads
    // genre that matches it; if one is missing, the source is skipped.
    if (hasApplePopularity(market.platform) && gathered.app && gathered.app->primaryGenreId) {
        if (const auto genre = GenreInference::appleAdsGenre(*gathered.app->primaryGenreId)) {
            const auto rows = orNone([&] {
                return AppleTopTermRepository(database_).topTerms(market.country, AppleAdsGenre{*genre},
                                                                  kCategoryTopTerms);
            });
            if (rows) {
                for (const auto& row : *rows) gathered.offer(row.term);
            }
        }
    }

    // Comes last, so phrases found only here are the first to go when the limit cuts the list.
    gatherNeighbours(appId, marketKey, gathered);

    std::unordered_set<std::string> tracked;
    for (const auto& keyword : trackedKeywords(database_, appId, marketKey)) tracked.insert(keyword.term);
    std::vector<std::string> result;
    for (const auto& term : gathered.terms()) {
        // Checked before the filters, so skipped terms use up no places: with a limit of 2 and
        // four gathered terms, of which the first is tracked and the third already stored, the
        // result is the second and the fourth.
        if (static_cast<std::int64_t>(result.size()) == limit) break;
        if (tracked.contains(term)) continue;
        // A term with a stored read is listed by found() already.
        if (lookup_.storedEvaluation(term, marketKey, std::nullopt)) continue;
        result.push_back(term);
    }
    return result;
}

// Requires gathered.app to be set, as it is dereferenced at once. Besides offering terms it fills
// the seed words, so it has to run before the searches that use them.
void RankingDiscoveryService::gatherOwnTexts(AppID appId, const std::string& countryCode, Gathered& gathered) const {
    const Competitor& app = *gathered.app;
    std::optional<std::string> subtitle = app.subtitle;
    std::optional<std::string> description;
    const auto stored = orNone([&] { return AppRepository(database_).app(appId); });
    // A temporary research app is not in the store.
    if (!(stored && stored->isTemporary.value_or(false))) {
        if (appLookup_) {
            const auto apps = orNone([&] { return appLookup_->lookup({appId}, countryCode); });
            if (apps) {
                if (const auto entry = apps->find(appId); entry != apps->end())
                    description = entry->second.appDescription;
            }
        }
        // The page is requested only when the stored entry has no subtitle.
        if (!subtitle && appPages_) {
            if (const auto page = orNone([&] { return appPages_->appPage(appId, countryCode); }))
                subtitle = page->subtitle;
        }
    }

    const auto phrases =
        CompetitorService::keywordCandidates(app.name, subtitle, app.developerName, kOwnPhraseLimit, false);
    gathered.offerAll(phrases);
    // Only single words of at least 4 graphemes become seeds: "photo" does, while "pdf" and "photo
    // editor" are merely offered as terms.
    for (const auto& phrase : phrases) {
        if (phrase.find(' ') == std::string::npos && text::graphemeCount(phrase) >= kShortestSeedWord)
            gathered.seedWords.push_back(phrase);
    }
    // Offered after the seeds are chosen, so words from the description start no searches.
    if (description) gathered.offerAll(KeywordMining::phrases(*description, kDescriptionPhraseLimit));
}

// Works from the stored reads of the tracked keywords and makes no live request. A keyword without
// a stored read adds nothing, so an app with nothing tracked gets no terms from here.
void RankingDiscoveryService::gatherNeighbours(AppID appId, const std::string& marketKey, Gathered& gathered) const {
    const auto tracked = orNone([&] { return TrackingRepository(database_).trackedKeywords(appId, marketKey); });
    if (!tracked) return;
    const SearchReadRepository reads(database_);
    for (const auto& keyword : *tracked) {
        const auto read = orNone([&] { return reads.latest(keyword.keywordId, marketKey); });
        if (!read) continue;
        for (const auto& neighbour : firstOf(read->competitors(), kNeighboursPerRead)) {
            gathered.offerAll(CompetitorService::keywordCandidates(
                neighbour.name, neighbour.subtitle, neighbour.developerName, kNeighbourPhraseLimit, true));
        }
    }
}
}
