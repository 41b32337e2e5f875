#include "engine/ScoringService.hpp"

#include <algorithm>

#include "engine/BestEffort.hpp"
#include "models/CountryCatalog.hpp"
#include "models/DayKey.hpp"
#include "models/StoreMarket.hpp"
#include "scoring/AppStrength.hpp"
#include "scoring/Difficulty.hpp"
#include "scoring/GenreInference.hpp"
#include "scoring/PopularitySignals.hpp"

namespace kestravo {

using besteffort::orNone;
using besteffort::succeeded;

ScoringService::ScoringService(AppDatabase database, AutocompleteService autocomplete, PopularityEstimator estimator,
                               std::shared_ptr<const NowProvider> now, LandingParameters landingParams)
    : database_(database),
      autocomplete_(std::move(autocomplete)),
      estimator_(std::move(estimator)),
      now_(std::move(now)),
      scores_(database),
      reads_(database),
      keywords_(database),
      appleTopTerms_(database),
      apps_(database),
      tracking_(database),
      insights_(database),
      landingParams_(std::move(landingParams)) {}

std::string ScoringService::formulaVersion() const {
    return std::string(DifficultyCalculator::kFormulaVersion) + "-e" + std::to_string(estimator_.weights.version) +
           "-h1";
}

ScoringService::AppleEvidence ScoringService::appleEvidence(const RankedSearch& read, std::string_view term,
                                                            std::string_view marketKey) const {
    AppleEvidence evidence;
    const StoreMarket market = StoreMarket::fromKey(marketKey);
    if (!hasApplePopularity(market.platform)) return evidence;
    const std::string& code = market.country;
    if (!orNone([&] { return appleTopTerms_.activeWeek(code); })) return evidence;

    evidence.capping = true;
    evidence.popularity = orNone([&] { return appleTopTerms_.lookup(term, code); });
    if (const auto genre = GenreInference::infer(read.competitors())) {
        evidence.genreMinimum = orNone([&] { return appleTopTerms_.genreFloor(code, AppleAdsGenre{*genre}); });
    }
    evidence.overallMinimum = orNone([&] { return appleTopTerms_.globalFloor(code); });
    return evidence;
}

KeywordScore ScoringService::scoreRead(const RankedSearch& read, std::int64_t keywordId, std::string_view term,
                                       std::string_view marketKey, std::string_view day) const {
    const DifficultyResult difficulty =
        DifficultyCalculator::compute(read.competitors(), term, read.resultCount(), now_->now());
    const auto observation = orNone([&] { return autocomplete_.observe(term, std::string(marketKey)); });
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
    for (const auto flag : difficulty.flags) score.flags.emplace_back(toString(flag));
    std::ranges::sort(score.flags);
    score.formulaVersion = formulaVersion();
    succeeded([&] { scores_.upsert(score); });

    const auto appIds = orNone([&] { return tracking_.trackedAppIds(keywordId, marketKey); });
    if (appIds && !appIds->empty()) {
        const bool isBrand = difficulty.flags.contains(DifficultyFlag::brand);
        for (const AppID appId : *appIds) {
            const auto appInsight =
                insight(appId, keywordId, term, marketKey, day, read, difficulty.score, resolution.effective, isBrand);
            if (appInsight) succeeded([&] { insights_.upsert(*appInsight); });
        }
    }
    return score;
}

std::optional<AppKeywordInsight> ScoringService::insight(AppID appId, std::int64_t keywordId, std::string_view term,
                                                         std::string_view marketKey, std::string_view day,
                                                         const RankedSearch& read, std::int64_t difficulty,
                                                         std::optional<std::int64_t> popularity, bool isBrand) const {
    const auto app = orNone([&] { return apps_.competitor(appId, marketKey); });
    if (!app) return std::nullopt;
    const auto storefront = CountryCatalog::country(marketKey);
    const double marketFactor = storefront ? storefront->market : 1.0;
    const double strength = AppStrength::score(*app, now_->now());
    const auto subtitle = app->subtitle ? std::optional<std::string_view>(*app->subtitle) : std::nullopt;
    const double relevance = AppStrength::titleRelevance(term, app->name, subtitle);
    const double gap = AppStrength::gap(difficulty, strength, relevance);
    const LandingPrediction prediction = LandingModel::predict(read.position(appId), gap, landingParams_);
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
    result.downloadsLow = DownloadModel::lowerBound(downloads);
    result.downloadsHigh = downloads;
    result.opportunity = opportunity;
    result.classification = classify(opportunity, isBrand);
    return result;
}

std::int64_t ScoringService::rescoreOutdated() const {
    const std::string version = formulaVersion();
    const auto pairs =
        orNone([&] { return reads_.allKeywordCountryPairs(); }).value_or(std::vector<KeywordCountryPair>{});
    std::int64_t rescored = 0;
    for (const auto& [keywordId, marketKey] : pairs) {
        const auto term = orNone([&] { return keywords_.term(keywordId); });
        if (!term) continue;
        // Reads are decoded only for the days whose score is missing or outdated: a start
        // without a formula change then costs one score lookup per stored read.
        const auto days =
            orNone([&] { return reads_.days(keywordId, marketKey); }).value_or(std::vector<std::string>{});
        for (const auto& day : days) {
            const auto stored = orNone([&] { return scores_.score(keywordId, marketKey, day); });
            if (stored && stored->formulaVersion == version) continue;
            const auto read = orNone([&] { return reads_.read(keywordId, marketKey, day); });
            if (!read) continue;
            scoreRead(*read, keywordId, *term, marketKey, DayKey::from(read->fetchedAt()));
            ++rescored;
        }
    }
    return rescored;
}

}
