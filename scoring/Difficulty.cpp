/*
 * Scores a search read by filling seven sub-scores from its competitors, adding them under the
 * standard weights, then adjusting the sum in a fixed order: few results, weak leader, backfill
 * and, last, the brand floor. Competitors must come in rank order, since the first is taken as the
 * leader and the front half weighs double. The per-factor helpers rely on compute() having turned
 * away an empty list. The remaining code labels flags and bands and carries a result to and from
 * JSON.
 */
#include "scoring/Difficulty.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_set>

#include "models/EnumJson.hpp"
#include "scoring/ScoreMath.hpp"
#include "scoring/StrengthCurves.hpp"
#include "scoring/TextMatch.hpp"

namespace kestravo {

std::string_view label(DifficultyFlag flag) {
    switch (flag) {
        case DifficultyFlag::smallResultSet: return "Few results";
        case DifficultyFlag::weakLeader: return "Weak leader";
        case DifficultyFlag::backfill: return "Backfill";
        case DifficultyFlag::brand: return "Brand";
        case DifficultyFlag::noResults: return "No results";
    }
    return {};
}

std::string_view label(DifficultyBand band) {
    switch (band) {
        case DifficultyBand::veryEasy: return "Very easy";
        case DifficultyBand::easy: return "Easy";
        case DifficultyBand::medium: return "Medium";
        case DifficultyBand::hard: return "Hard";
        case DifficultyBand::veryHard: return "Very hard";
        case DifficultyBand::extreme: return "Extreme";
    }
    return {};
}

// Lower bounds are 16, 36, 56 and 76, but the last test is inclusive: 90 is still veryHard and 91
// is extreme.
DifficultyBand difficultyBand(std::int64_t score) {
    if (score < 16) return DifficultyBand::veryEasy;
    if (score < 36) return DifficultyBand::easy;
    if (score < 56) return DifficultyBand::medium;
    if (score < 76) return DifficultyBand::hard;
    if (score <= 90) return DifficultyBand::veryHard;
    return DifficultyBand::extreme;
}

const DifficultyWeights& DifficultyWeights::standard() {
    // The weights add up to 1, so the weighted sum stays an average of the sub-scores; changing
    // one means rebalancing the others.
    static const DifficultyWeights weights{{{DifficultyFactor::ratingVolume, 0.3},
                                            {DifficultyFactor::dominantPlayers, 0.2},
                                            {DifficultyFactor::reviewVelocity, 0.1},
                                            {DifficultyFactor::ratingQuality, 0.1},
                                            {DifficultyFactor::marketAge, 0.1},
                                            {DifficultyFactor::publisherDiversity, 0.1},
                                            {DifficultyFactor::titleRelevance, 0.1}}};
    return weights;
}

double DifficultyWeights::weight(DifficultyFactor factor) const {
    // Uses find because operator[] would insert a missing factor and cannot be called on a const
    // map.
    const auto found = weights.find(factor);
    return found == weights.end() ? 0 : found->second;
}

double DifficultyWeights::total() const {
    return std::accumulate(weights.begin(), weights.end(), 0.0,
                           [](double sum, const auto& w) { return sum + w.second; });
}

Json DifficultyResult::toJson() const {
    Json scores = Json::array();
    // Map order is enum order, so the list comes out the same for equal results, as in
    // ["ratingVolume", 40, "dominantPlayers", 60].
    for (const auto& [factor, value] : subScores) {
        scores.push_back(toString(factor));
        scores.push_back(json::number(value));
    }
    Json flagWords = Json::array();
    for (auto flag : flags) flagWords.push_back(toString(flag));
    return {{"score", score}, {"subScores", scores}, {"flags", flagWords}, {"band", toString(band)}};
}

// Takes score and band as stored, without deriving one from the other. A missing key or unknown
// word is left to the json helpers.
DifficultyResult DifficultyResult::fromJson(const Json& json) {
    DifficultyResult result;
    result.score = json::toInt64(json::required(json, "score"));
    const Json& scores = json::required(json, "subScores");
    // An even length guarantees that scores[i + 1] exists in the loop below.
    if (!scores.is_array() || scores.size() % 2 != 0) throw DecodingError("Expected key-value pairs for subScores");
    for (std::size_t i = 0; i < scores.size(); i += 2) {
        result.subScores[json::toEnum<DifficultyFactor>(scores[i], "DifficultyFactor")] = json::toDouble(scores[i + 1]);
    }
    const Json& flagWords = json::required(json, "flags");
    if (!flagWords.is_array()) throw DecodingError("Expected an array for flags");
    for (const auto& word : flagWords) result.flags.insert(json::toEnum<DifficultyFlag>(word, "DifficultyFlag"));
    result.band = json::toEnum<DifficultyBand>(json::required(json, "band"), "DifficultyBand");
    return result;
}

namespace DifficultyCalculator {
namespace {

using Competitors = std::vector<Competitor>;

// The median keeps one huge app from setting the value for the whole field.
double ratingVolume(const Competitors& competitors) {
    std::vector<double> counts;
    for (const auto& c : competitors) counts.push_back(static_cast<double>(c.ratingCount));
    return StrengthCurves::ratingVolumeScore(scoremath::median(std::move(counts)));
}

// The leading half counts twice.
double dominantPlayers(const Competitors& competitors) {
    // Integer division rounds down: 5 competitors get the weights 2, 2, 1, 1, 1, and a lone one
    // still counts as leading.
    const std::size_t leading = std::max<std::size_t>(competitors.size(), 3) / 2;
    double sum = 0, weights = 0;
    for (std::size_t i = 0; i < competitors.size(); ++i) {
        const double weight = i < leading ? 2 : 1;
        sum += weight * StrengthCurves::ratingStrength(static_cast<double>(competitors[i].ratingCount));
        weights += weight;
    }
    return 100 * sum / weights;
}

double reviewVelocity(const Competitors& competitors, Date now) {
    std::vector<double> velocities;
    for (const auto& c : competitors) {
        const auto years = StrengthCurves::years(c.releaseDate, now);
        // Apps without ratings or a release date have no usable pace and are left out of the
        // median.
        if (c.ratingCount < 1 || !years) continue;
        const auto count = static_cast<double>(c.ratingCount);
        // Up to a quarter of a year the pace is four times the count, which avoids dividing by a
        // tiny or zero age: 100 ratings after 0.1 years give 400, not 1000. At exactly 0.25 both
        // formulas agree.
        velocities.push_back(*years <= 0.25 ? 4 * count : count / *years);
    }
    // With no pace to judge by, the factor takes the middle value instead of counting as easy or
    // hard.
    if (velocities.empty()) return 50;
    return StrengthCurves::velocityScore(scoremath::median(std::move(velocities)));
}

double ratingQuality(const Competitors& competitors) {
    double weighted = 0, weights = 0;
    for (const auto& c : competitors) {
        // The negated comparison also skips a NaN average, which a plain <= 0 would let through.
        if (!(c.averageRating > 0) || c.ratingCount <= 0) continue;
        // The logarithm dampens large counts: 9 ratings weigh about 2.3 and 9999 about 9.2, so a
        // giant does not drown out the rest.
        const double weight = std::log(static_cast<double>(c.ratingCount) + 1);
        weighted += weight * c.averageRating;
        weights += weight;
    }
    if (weights == 0) return 0;
    return StrengthCurves::quality(weighted / weights);
}

double marketAge(const Competitors& competitors, Date now) {
    double sum = 0;
    std::size_t count = 0;
    for (const auto& c : competitors) {
        if (const auto years = StrengthCurves::years(c.releaseDate, now)) {
            sum += *years;
            ++count;
        }
    }
    // No known release date at all gives the neutral 50; otherwise undated apps are simply left
    // out of the mean.
    if (count == 0) return 50;
    return StrengthCurves::ageScore(sum / static_cast<double>(count));
}

double publisherDiversity(const Competitors& competitors) {
    std::unordered_set<std::int64_t> developers;
    for (const auto& c : competitors) developers.insert(c.developerId);
    const double distinct = static_cast<double>(developers.size());
    // Kept at 1 or more so that a single competitor does not divide by zero; it scores 100.
    const double others = static_cast<double>(std::max<std::size_t>(competitors.size() - 1, 1));
    // Higher means fewer publishers: 5 apps from 5 developers give 0, from 2 developers 75, from
    // one 100.
    return scoremath::clamp((1 - (distinct - 1) / others) * 100, 0, 100);
}

// c1 > 10 × c2 without overflowing the product; c1 is positive.
bool dominates(std::int64_t leader, std::int64_t second) { return (leader - 1) / 10 >= second; }

// The term's words must open the leader's name in the same order: {photo, editor} matches {photo,
// editor, pro} but not {best, photo, editor}. The size check must precede std::equal, which would
// otherwise read past the shorter name.
bool isBrandLeader(const Competitors& competitors, const std::vector<std::string>& termWords,
                   const std::vector<std::string>& nameWords) {
    const auto& leader = competitors.front();
    if (termWords.empty() || nameWords.size() < termWords.size()) return false;
    if (!std::equal(termWords.begin(), termWords.end(), nameWords.begin())) return false;
    // dominates() needs a positive leader: (0 - 1) / 10 truncates to 0, so 0 ratings against 0
    // would pass as dominance.
    if (leader.ratingCount <= 0) return false;
    return competitors.size() == 1 || dominates(leader.ratingCount, competitors[1].ratingCount);
}

} // namespace

DifficultyResult compute(const Competitors& competitors, std::string_view term, std::int64_t resultCount, Date now) {
    DifficultyResult result;
    // Leaves the default score 1, band veryEasy and no sub-scores, and protects the front() calls
    // and divisions further down.
    if (competitors.empty()) {
        result.flags.insert(DifficultyFlag::noResults);
        return result;
    }
    const auto termWords = TextMatch::tokens(term);
    const auto names = TextMatch::nameWords(competitors);
    const double titleShare = TextMatch::titleCoverageShare(names, termWords);
    auto& sub = result.subScores;
    sub[DifficultyFactor::ratingVolume] = ratingVolume(competitors);
    sub[DifficultyFactor::dominantPlayers] = dominantPlayers(competitors);
    sub[DifficultyFactor::reviewVelocity] = reviewVelocity(competitors, now);
    sub[DifficultyFactor::ratingQuality] = ratingQuality(competitors);
    sub[DifficultyFactor::marketAge] = marketAge(competitors, now);
    sub[DifficultyFactor::publisherDiversity] = publisherDiversity(competitors);
    sub[DifficultyFactor::titleRelevance] = 100 * titleShare;

    double w = 0;
    for (auto factor : allCases<DifficultyFactor>()) w += sub[factor] * DifficultyWeights::standard().weight(factor);

    const auto results = static_cast<double>(resultCount);
    // Below ten results the score shrinks in proportion: 60 with 4 results becomes 24.
    if (results / 10 < 1) w = w * results / 10;
    // The cap acts on the already scaled value: 80 with 3 results is 24, then 20. The flag is set
    // even when the cap changes nothing.
    if (resultCount <= 3) {
        w = std::min(w, 20.0);
        result.flags.insert(DifficultyFlag::smallResultSet);
    }
    const std::int64_t leaderRatings = competitors.front().ratingCount;
    // 35 is the top of the easy band, so a leader with so few ratings keeps the term out of medium
    // unless the brand floor applies.
    if (leaderRatings <= 499) {
        w = std::min(w, 35.0);
        result.flags.insert(DifficultyFlag::weakLeader);
    }
    if (titleShare < 0.3 && leaderRatings <= 4'999) {
        // A title share of 0.2 gives the factor 0.52, turning 50 into 26. Shares below about 0.115
        // stop at 0.3, so the score never drops to nothing here.
        w = w * StrengthCurves::clamp(2.6 * titleShare, 0.3, 1);
        result.flags.insert(DifficultyFlag::backfill);
    }
    // Last, so that no cap undoes the brand floor.
    if (isBrandLeader(competitors, termWords, names.front())) {
        // Overrides the caps above but keeps their flags: a one-result search held to 20 still
        // ends at 95, flagged both smallResultSet and brand.
        w = std::max(w, 95.0);
        result.flags.insert(DifficultyFlag::brand);
    }
    result.score = scoremath::roundedScore(w, 1, 100);
    // Banded from the rounded score, not from w, so the stored score and band agree.
    result.band = difficultyBand(result.score);
    return result;
}

} // namespace DifficultyCalculator
} // namespace kestravo
