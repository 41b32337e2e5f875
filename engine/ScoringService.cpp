/*
 * Calculation and storage are kept apart: evaluate works out difficulty, popularity and app
 * insights without writing, then scoreRead stores one result and rescoreOutdated stores whole
 * batches. completeInsights starts instead from a score already stored and adds insights for apps
 * that lack one; both routes end in insight, so they share one calculation. Optional inputs are
 * read through orNone and writes go through succeeded, so an ordinary failure costs only its own
 * value or write. The formula version written on a score is what later marks it as outdated.
 */
#include "engine/ScoringService.hpp"

#include <algorithm>
#include <iterator>
#include <limits>
#include <thread>

#include "engine/BestEffort.hpp"
#include "models/CountryCatalog.hpp"
#include "models/DayKey.hpp"
#include "models/Task.hpp"
#include "models/StoreMarket.hpp"
#include "scoring/AppStrength.hpp"
#include "scoring/Difficulty.hpp"
#include "scoring/GenreInference.hpp"
#include "scoring/PopularitySignals.hpp"

namespace kestravo {

using besteffort::orNone;
using besteffort::succeeded;

// The database is copied rather than moved into its member because the repositories are built from
// the same parameter; moving it would hand them a moved-from object.
ScoringService::ScoringService(AppDatabase database, AutocompleteService autocomplete, PopularityEstimator estimator,
                               std::shared_ptr<const NowProvider> now, LandingParameters landingParams)
    : database_(database),
      autocomplete_(std::move(autocomplete)),
      estimator_(std::move(estimator)),
      now_(std::move(now)),
      scores_(database),
      reads_(database),
      appleTopTerms_(database),
      apps_(database),
      tracking_(database),
      insights_(database),
      landingParams_(std::move(landingParams)) {}

// The string changes with the difficulty formula or the estimator weights: a difficulty version
// "d1" with weights version 4 gives "d1-e4-h1". rescoreOutdated selects by this string, so a
// change to the scoring that leaves it as it was will not cause stored reads to be scored again.
std::string ScoringService::formulaVersion() const {
    return std::string(DifficultyCalculator::kFormulaVersion) + "-e" + std::to_string(estimator_.weights.version) +
           "-h1";
}

ScoringService::AppleEvidence ScoringService::appleEvidence(const RankedSearch& read, std::string_view term,
                                                            std::string_view marketKey) const {
    // Both early returns hand back the default evidence, with capping false and no figures, so the
    // resolver is left with the estimate alone.
    AppleEvidence evidence;
    const StoreMarket market = StoreMarket::fromKey(marketKey);
    if (!hasApplePopularity(market.platform)) return evidence;
    const std::string& code = market.country;
    if (!orNone([&] { return appleTopTerms_.activeWeek(code); })) return evidence;

    // Capping depends on an active week existing, not on the term being in it. A term missing from
    // that week therefore reaches the resolver with no popularity but with capping on, together
    // with whichever minimums could be read.
    evidence.capping = true;
    evidence.popularity = orNone([&] { return appleTopTerms_.lookup(term, code); });
    // The genre is inferred from the read's competitors; when none can be inferred the genre
    // minimum stays absent and only the overall one can apply.
    if (const auto genre = GenreInference::infer(read.competitors())) {
        evidence.genreMinimum = orNone([&] { return appleTopTerms_.genreFloor(code, AppleAdsGenre{*genre}); });
    }
    evidence.overallMinimum = orNone([&] { return appleTopTerms_.globalFloor(code); });
    return evidence;
}

KeywordScore ScoringService::scoreRead(const RankedSearch& read, std::int64_t keywordId, std::string_view term,
                                       std::string_view marketKey, std::string_view day) const {
    // Evaluation finishes before the first write, so a cancellation during it leaves nothing
    // stored. After that the score and each insight are written separately, and one failed write
    // does not hold back the others.
    const Scored scored = evaluate(read, keywordId, term, marketKey, day);
    succeeded([&] { scores_.upsert(scored.score); });
    for (const auto& insight : scored.insights) succeeded([&] { insights_.upsert(insight); });
    return scored.score;
}

ScoringService::Scored ScoringService::evaluate(const RankedSearch& read, std::int64_t keywordId,
                                                std::string_view term, std::string_view marketKey,
                                                std::string_view day) const {
    const DifficultyResult difficulty =
        DifficultyCalculator::compute(read.competitors(), term, read.resultCount(), now_->now());
    const auto observation = orNone([&] { return autocomplete_.observe(term, std::string(marketKey)); });
    // Without an observation the strength is 0, but the absent observation is passed on as well,
    // so the signals can tell "not observed" from "observed and weak".
    const double autocompleteStrength = observation ? AutocompleteSignal::score(*observation) : 0;
    const auto signals =
        PopularitySignals::compute(term, read.competitors(), read.resultCount(), observation, autocompleteStrength);
    const auto estimate = estimator_.estimate(signals);

    const AppleEvidence apple = appleEvidence(read, term, marketKey);
    const PopularityResolution resolution = PopularityResolutionResolver::resolve(
        estimate, apple.popularity, apple.capping, apple.genreMinimum, apple.overallMinimum);

    KeywordScore score;
    score.keywordId = keywordId;
    score.country = std::string(marketKey);
    score.day = std::string(day);
    score.popularity = resolution.effective;
    score.popSource = resolution.source;
    score.popInternal = estimate;
    score.popApple = apple.popularity;
    score.popCap = resolution.cap;
    score.difficulty = difficulty.score;
    for (const auto& [factor, value] : difficulty.subScores)
        score.difficultySubScores[std::string(toString(factor))] = value;
    // Flags are stored as text and sorted, so equal sets of flags give equal lists.
    // completeInsights later searches these same strings for the brand flag.
    for (const auto flag : difficulty.flags) score.flags.emplace_back(toString(flag));
    std::ranges::sort(score.flags);
    score.formulaVersion = formulaVersion();

    Scored scored{std::move(score), {}};
    // Tracking is looked up only for the insights. If it fails or finds no app, the score is still
    // returned, with an empty insight list.
    const auto appIds = orNone([&] { return tracking_.trackedAppIds(keywordId, marketKey); });
    if (appIds && !appIds->empty()) {
        const bool isBrand = difficulty.flags.contains(DifficultyFlag::brand);
        for (const AppID appId : *appIds) {
            auto appInsight =
                insight(appId, keywordId, term, marketKey, day, read, difficulty.score, resolution.effective, isBrand);
            if (appInsight) scored.insights.push_back(std::move(*appInsight));
        }
    }
    return scored;
}

void ScoringService::completeInsights(const RankedSearch& read, std::int64_t keywordId, std::string_view marketKey,
                                      std::string_view day) const {
    const auto appIds = orNone([&] { return tracking_.trackedAppIdsWithoutInsight(keywordId, marketKey, day); });
    if (!appIds || appIds->empty()) return;
    const auto score = orNone([&] { return scores_.score(keywordId, marketKey, day); });
    if (!score) return;
    // The brand flag is recovered from the stored text, so it must be compared through the same
    // toString that evaluate used to write it.
    const bool isBrand = std::ranges::find(score->flags, toString(DifficultyFlag::brand)) != score->flags.end();
    for (const AppID appId : *appIds) {
        // Difficulty and popularity come from the stored score instead of being computed again,
        // which keeps a late insight in line with the score shown for that day.
        const auto appInsight =
            insight(appId, keywordId, read.term(), marketKey, day, read, score->difficulty, score->popularity, isBrand);
        if (appInsight) succeeded([&] { insights_.upsert(*appInsight); });
    }
}

std::optional<AppKeywordInsight> ScoringService::insight(AppID appId, std::int64_t keywordId, std::string_view term,
                                                         std::string_view marketKey, std::string_view day,
                                                         const RankedSearch& read, std::int64_t difficulty,
                                                         std::optional<std::int64_t> popularity, bool isBrand) const {
    const auto app = orNone([&] { return apps_.competitor(appId, marketKey); });
    if (!app) return std::nullopt;
    const auto storefront = CountryCatalog::country(marketKey);
    // A market the catalog does not know counts with the neutral factor 1.0.
    const double marketFactor = storefront ? storefront->market : 1.0;
    const double strength = AppStrength::score(*app, now_->now());
    const auto subtitle = app->subtitle ? std::optional<std::string_view>(*app->subtitle) : std::nullopt;
    const double relevance = AppStrength::titleRelevance(term, app->name, subtitle);
    // The gap sets the keyword's difficulty against the app's strength and its relevance to the
    // term. The landing model takes it together with the app's position in the read.
    const double gap = AppStrength::gap(difficulty, strength, relevance);
    const LandingPrediction prediction = LandingModel::predict(read.position(appId), gap, landingParams_);
    // An unknown popularity enters the download model as 0, so the insight is still produced.
    const double downloads =
        DownloadModel::expectedDownloads(static_cast<double>(popularity.value_or(0)),
                                         static_cast<double>(prediction.expectedRank), marketFactor, kConversion);
    const std::int64_t opportunity = Opportunity::score(downloads);

    AppKeywordInsight result;
    result.appId = appId;
    result.keywordId = keywordId;
    result.country = std::string(marketKey);
    result.day = std::string(day);
    result.expectedRank = prediction.expectedRank;
    result.rankSource = prediction.source;
    // The modelled figure itself is the upper end of the range, and the lower end is derived from
    // it. The opportunity is also scored from the upper figure.
    result.downloadsLow = DownloadModel::lowerBound(downloads);
    result.downloadsHigh = downloads;
    result.opportunity = opportunity;
    result.classification = classify(opportunity, isBrand);
    return result;
}

std::int64_t ScoringService::rescoreOutdated(std::size_t batch) const {
    const std::string version = formulaVersion();
    std::int64_t rescored = 0;
    // Key order, from before the first key; a read that fails stays behind the cursor, so every
    // batch moves on.
    SearchReadKey cursor{std::numeric_limits<std::int64_t>::min(), "", ""};
    // With a batch of 500 and 1,200 outdated reads, the rounds bring 500, 500 and 200, and the
    // short third round ends the loop. With exactly 1,000 a third, empty round ends it. A failed
    // fetch counts as empty and also ends the run.
    while (true) {
        const auto reads =
            orNone([&] { return reads_.unscoredReads(version, cursor, batch); }).value_or(std::vector<KeyedRead>{});
        if (reads.empty()) break;
        std::vector<KeywordScore> scores;
        std::vector<AppKeywordInsight> insights;
        for (const auto& [key, read] : reads) {
            if (!read) continue;
            // The day comes from when the read was fetched, not from today, so the new score
            // belongs to the day of its data.
            auto scored = evaluate(*read, key.keywordId, read->term(), key.country, DayKey::from(read->fetchedAt()));
            scores.push_back(std::move(scored.score));
            std::ranges::move(scored.insights, std::back_inserter(insights));
        }
        succeeded([&] { scores_.upsertAll(scores); });
        succeeded([&] { insights_.upsertAll(insights); });
        rescored += static_cast<std::int64_t>(scores.size());
        if (reads.size() < batch) break;
        cursor = reads.back().key;
        // The screens' reads go first.
        checkCancellation();
        std::this_thread::yield();
    }
    return rescored;
}

}
