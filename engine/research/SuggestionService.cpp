/*
 * Proposes untracked keywords in two phases: four gathering stages fill one shared candidate list,
 * then a weighing pass turns that list into sorted rows. The list drops tracked and repeated terms
 * as they are offered, so the order of the stages decides which source and reason a term shows.
 * The stage for the app's own texts must run before the hints, since it hands over the single
 * words used there as seeds. Repository and network steps are best effort, so a failure costs only
 * the term or stage it touches.
 */
#include "engine/research/SuggestionService.hpp"

#include <algorithm>
#include <ranges>
#include <unordered_set>

#include "engine/BestEffort.hpp"
#include "models/DayKey.hpp"
#include "models/KeywordNormalizer.hpp"
#include "models/Text.hpp"
#include "scoring/TextMatch.hpp"

namespace kestravo {
namespace {

using besteffort::orNone;

// Both bounds are inclusive: a stored read proposes its term at ranks 11 to 50, while the top ten
// are left out as already well placed.
constexpr std::int64_t kBestStoredRank = 11;
constexpr std::int64_t kWorstRank = 50;
constexpr std::size_t kLeadingApps = 10;
constexpr std::size_t kShortestSingleWordCandidate = 5;
constexpr std::size_t kShortestSeed = 4;
constexpr std::size_t kSeedsPerOrigin = 5;
constexpr std::int64_t kHardestDifficulty = 90;

bool isBrand(const KeywordScore& score) { return std::ranges::find(score.flags, "brand") != score.flags.end(); }

// The first word of a tracked term, or the whole term when it has none.
std::string firstWord(const std::string& term) {
    for (auto piece : term | std::views::split(' ')) {
        if (!piece.empty()) return std::string(piece.begin(), piece.end());
    }
    return term;
}

} // namespace

// The terms the app tracks, and the candidate terms in the order proposed, each with the
// source and reason of the first stage that proposed it.
class SuggestionService::Candidates {
public:
    struct Entry {
        std::string term;
        SuggestionSource source;
        std::string reason;
    };

    explicit Candidates(std::vector<std::string> tracked)
        : tracked_(std::move(tracked)), trackedSet_(tracked_.begin(), tracked_.end()) {}

    // The first offer of a normalised term wins; a later stage offering it again changes neither
    // its place nor its reason.
    void offer(std::string_view text, SuggestionSource source, std::string reason) {
        std::string term = KeywordNormalizer::normalize(text);
        if (term.empty() || trackedSet_.contains(term) || !seen_.insert(term).second) return;
        entries_.push_back({std::move(term), source, std::move(reason)});
    }

    const std::vector<std::string>& tracked() const { return tracked_; }
    const std::vector<Entry>& entries() const { return entries_; }

private:
    // Must stay declared before trackedSet_, which is built from it: members are initialised in
    // declaration order, and the constructor's parameter is already moved from by then.
    std::vector<std::string> tracked_;
    std::unordered_set<std::string> trackedSet_;
    std::unordered_set<std::string> seen_;
    std::vector<Entry> entries_;
};

SuggestionService::SuggestionService(AppDatabase database, KeywordReadService keywordReadService,
                                     std::optional<ScoringService> scoring, std::shared_ptr<const HintsProviding> hints,
                                     std::shared_ptr<const NowProvider> now)
    : database_(database),
      keywordReadService_(std::move(keywordReadService)),
      scoring_(std::move(scoring)),
      hints_(std::move(hints)),
      now_(std::move(now)),
      apps_(database),
      keywords_(database),
      reads_(database),
      scores_(database),
      insights_(database),
      tracking_(database) {}

std::vector<SuggestionRow> SuggestionService::suggestions(AppID appId, const std::string& marketKey,
                                                          std::int64_t budget) const {
    std::vector<std::string> tracked;
    // When this lookup fails the list stays empty: nothing is filtered out as tracked, the leading
    // apps stage has no searches to go through, and the hints are seeded by the app's own words
    // alone.
    if (const auto keywords = orNone([&] { return tracking_.trackedKeywords(appId, marketKey); })) {
        for (const auto& keyword : *keywords) tracked.push_back(keyword.term);
    }
    Candidates candidates(std::move(tracked));
    fromStoredReads(appId, marketKey, candidates);
    fromLeadingApps(appId, marketKey, candidates);
    const auto singleWords = fromOwnMetadata(appId, marketKey, candidates);
    if (hints_) fromHints(singleWords, marketKey, candidates);
    return weigh(appId, marketKey, budget, candidates);
}

void SuggestionService::fromStoredReads(AppID appId, const std::string& marketKey, Candidates& candidates) const {
    const auto pairs =
        orNone([&] { return reads_.allKeywordCountryPairs(); }).value_or(std::vector<KeywordCountryPair>{});
    for (const auto& [keywordId, pairMarketKey] : pairs) {
        // The pairs cover all markets, so the others are dropped before any lookup is spent on
        // them.
        if (pairMarketKey != marketKey) continue;
        const auto term = orNone([&] { return keywords_.term(keywordId); });
        if (!term) continue;
        const auto read = orNone([&] { return reads_.latest(keywordId, marketKey); });
        if (!read) continue;
        const auto position = read->position(appId);
        if (!position || *position < kBestStoredRank || *position > kWorstRank) continue;
        candidates.offer(*term, SuggestionSource::storedRead, "You rank #" + std::to_string(*position));
    }
}

void SuggestionService::fromLeadingApps(AppID appId, const std::string& marketKey, Candidates& candidates) const {
    for (const auto& term : candidates.tracked()) {
        const auto keywordId = orNone([&] { return keywords_.findOrCreate(term, now_->now()); });
        if (!keywordId) continue;
        const auto read = orNone([&] { return reads_.latest(*keywordId, marketKey); });
        if (!read) continue;
        const auto position = read->position(appId);
        // Ranks 1 to 10 count here, unlike in the stored reads stage: a search the app leads still
        // shows which neighbours to learn from.
        if (!position || *position > kWorstRank) continue;
        const auto& leading = read->competitors();
        // The count is capped because taking more elements than a span holds is undefined; a read
        // with three apps gives three.
        for (const auto& app : std::span(leading).first(std::min(kLeadingApps, leading.size()))) {
            for (const auto& phrase : TextMatch::ngrams(app.name, 2, 3, true)) {
                candidates.offer(phrase, SuggestionSource::competitorTitle, "Used by " + app.name);
            }
        }
    }
}

// Offers phrases of one to three words from the app's name and subtitle, and returns the single
// words long enough to seed the hints. The result is empty when the app is not stored for the
// market.
std::vector<std::string> SuggestionService::fromOwnMetadata(AppID appId, const std::string& marketKey,
                                                            Candidates& candidates) const {
    const auto app = orNone([&] { return apps_.competitor(appId, marketKey); });
    if (!app) return {};
    const std::string text = app->subtitle ? app->name + " " + *app->subtitle : app->name;
    const auto brandWords = TextMatch::tokens(app->developerName);
    const std::unordered_set<std::string> brand(brandWords.begin(), brandWords.end());

    std::vector<std::string> singleWords;
    for (const auto& phrase : TextMatch::ngrams(text, 1, 3, true)) {
        const auto words = TextMatch::tokens(phrase);
        // One word of the developer's name is enough to drop a phrase: with the tokens "acme" and
        // "labs", "acme photo" goes and "photo editor" stays.
        if (words.empty() || std::ranges::any_of(words, [&](const auto& word) { return brand.contains(word); }))
            continue;
        const std::size_t length = text::graphemeCount(phrase);
        // The length limit binds single words only: "editor" is offered, "scan" and "pdf" are not,
        // yet "pdf scan" is.
        if (words.size() >= 2 || length >= kShortestSingleWordCandidate)
            candidates.offer(phrase, SuggestionSource::ownMetadata, "From your title/subtitle");
        // A four-letter word is too short to suggest but still a useful seed for the hints.
        if (words.size() == 1 && length >= kShortestSeed) singleWords.push_back(phrase);
    }
    return singleWords;
}

void SuggestionService::fromHints(const std::vector<std::string>& singleWords, const std::string& marketKey,
                                  Candidates& candidates) const {
    auto trackedTerms = candidates.tracked();
    // Sorted so that the five terms taken below do not depend on the order the database returned
    // them in.
    std::ranges::sort(trackedTerms, [](const auto& a, const auto& b) { return text::compareScalars(a, b) < 0; });
    std::vector<std::string> seeds;
    for (const auto& term : std::span(trackedTerms).first(std::min(kSeedsPerOrigin, trackedTerms.size())))
        seeds.push_back(firstWord(term));
    seeds.insert(seeds.end(), singleWords.begin(),
                 singleWords.begin() + static_cast<std::ptrdiff_t>(std::min(kSeedsPerOrigin, singleWords.size())));

    // Tracked terms often share a first word: "photo collage" and "photo editor" both give
    // "photo", which is asked once. The repeat has still used one of the five places.
    std::unordered_set<std::string> asked;
    for (const auto& seed : seeds) {
        if (!asked.insert(seed).second) continue;
        const auto hints = orNone([&] { return hints_->hints(seed, marketKey); });
        if (!hints) continue;
        for (const auto& hint : *hints) {
            candidates.offer(hint.term, SuggestionSource::autocomplete, "Autocomplete for \u201C" + seed + "\u201D");
        }
    }
}

// Takes the candidates in the order proposed, so the read budget goes to the earliest stages
// first. A candidate needs a score and an insight to become a row.
std::vector<SuggestionRow> SuggestionService::weigh(AppID appId, const std::string& marketKey, std::int64_t budget,
                                                    const Candidates& candidates) const {
    const std::string today = DayKey::from(now_->now());
    std::int64_t readsStarted = 0;
    std::vector<SuggestionRow> rows;
    for (const auto& candidate : candidates.entries()) {
        const auto keywordId = orNone([&] { return keywords_.findOrCreate(candidate.term, now_->now()); });
        if (!keywordId) continue;
        auto score = orNone([&] { return scores_.latest(*keywordId, marketKey); });
        if (!score) {
            // Skips instead of ending the loop, because later candidates may have a stored score
            // and cost no read. A budget of 0 thus weighs stored scores only.
            if (readsStarted >= budget) continue;
            // Whatever the read gives, the stored score tells; the read counts either way.
            besteffort::succeeded([&] { keywordReadService_.read(*keywordId, candidate.term, marketKey, false); });
            ++readsStarted;
            score = orNone([&] { return scores_.latest(*keywordId, marketKey); });
            if (!score) continue;
        }
        // Difficulty 90 still passes, 91 does not.
        if (isBrand(*score) || score->difficulty > kHardestDifficulty) continue;

        auto insight = orNone([&] { return insights_.latest(appId, *keywordId, marketKey); });
        // With no stored insight, one is worked out from the latest stored read, without starting
        // another.
        if (!insight && scoring_) {
            if (const auto read = orNone([&] { return reads_.latest(*keywordId, marketKey); })) {
                insight = scoring_->insight(appId, *keywordId, candidate.term, marketKey, today, *read,
                                            score->difficulty, score->popularity, false);
            }
        }
        if (!insight || insight->classification == OpportunityClassification::brand) continue;
        rows.push_back({candidate.term, insight->opportunity, score->popularity, score->difficulty, candidate.reason,
                        candidate.source});
    }

    // Being stable, the sort leaves full ties in the order proposed. A missing popularity counts
    // as 0, so at equal opportunity it falls behind a popularity of 5.
    std::ranges::stable_sort(rows, [](const SuggestionRow& a, const SuggestionRow& b) {
        if (a.opportunity != b.opportunity) return a.opportunity > b.opportunity;
        return a.popularity.value_or(0) > b.popularity.value_or(0);
    });
    // Cut only after sorting, so the rows dropped are the lowest ranked.
    if (rows.size() > kMaxRows) rows.resize(kMaxRows);
    return rows;
}
}
