/*
 * Derives the inspector's tiles, rows and captions from scores, insights and tracked rows. The
 * tile functions take an optional record and show a placeholder where it is absent, otherwise a
 * value with its caption and a tone, some of these from the band and classification helpers.
 * Sub-scores and download figures pass through nearest and towardZero, which also accept NaN and
 * infinite input. The functions keep no state, so they may be called in any order.
 */
#include "app/format/InspectorText.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "models/DayKey.hpp"
#include "models/KeywordNormalizer.hpp"
#include "scoring/Difficulty.hpp"

namespace kestravo {

namespace {

constexpr const char* kDash = "\u2014";

std::string_view factorLabel(DifficultyFactor factor) {
    switch (factor) {
        case DifficultyFactor::ratingVolume: return "Rating volume";
        case DifficultyFactor::dominantPlayers: return "Dominant players";
        case DifficultyFactor::reviewVelocity: return "Review velocity";
        case DifficultyFactor::ratingQuality: return "Rating quality";
        case DifficultyFactor::marketAge: return "Market age";
        case DifficultyFactor::publisherDiversity: return "Publisher concentration";
        case DifficultyFactor::titleRelevance: return "Keyword in titles";
    }
    return {};
}

// Pieces between single blanks, empty ones dropped.
std::vector<std::string> blankPieces(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        // The last piece has no blank behind it: find gives npos, and min turns that into the
        // size. start then passes the size and ends the loop.
        const std::size_t end = std::min(text.find(' ', start), text.size());
        // Two blanks in a row, or one at either end, leave end equal to start and give no piece.
        if (end > start) pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

// Values beyond any stored score or download figure are held at this bound before rounding.
constexpr double kLargest = 1e15;

std::int64_t nearest(double value) {
    // NaN and infinities are caught first, since clamp would let NaN through and llround has no
    // defined result for it. Halves round away from zero: 40.5 gives 41.
    return std::isfinite(value) ? std::llround(std::clamp(value, -kLargest, kLargest)) : 0;
}

std::string towardZero(double value) {
    // The fraction is cut off, not rounded: 120.9 gives "120". The bound keeps the conversion to
    // int64 in range.
    return std::isfinite(value) ? std::to_string(std::int64_t(std::trunc(std::clamp(value, -kLargest, kLargest))))
                                : "?";
}

}

std::string changeText(std::optional<std::int64_t> change, std::string_view suffix) {
    // An unknown change and a change of zero read the same.
    if (!change || *change == 0) return "No change " + std::string(suffix);
    // The arrow carries the sign, so the number is written without it: -3 gives a down arrow and
    // 3.
    return std::string(*change > 0 ? "\u2191" : "\u2193") + std::to_string(std::llabs(*change)) + " " +
           std::string(suffix);
}

std::string_view difficultyBandLabel(std::int64_t difficulty) {
    // Bounds are inclusive and tested upwards, so 35 is Easy and 36 is Moderate.
    if (difficulty <= 35) return "Easy";
    if (difficulty <= 60) return "Moderate";
    if (difficulty <= 80) return "Hard";
    return "Very hard";
}

TextTone difficultyTone(std::int64_t difficulty) {
    // These bounds are separate from the label's: 38 reads Moderate but is green. Moving one set
    // does not move the other.
    if (difficulty <= 40) return TextTone::green;
    if (difficulty <= 65) return TextTone::yellow;
    return TextTone::red;
}

TextTone classificationTone(OpportunityClassification classification) {
    switch (classification) {
        case OpportunityClassification::sweetSpot: return TextTone::green;
        case OpportunityClassification::goodTarget: return TextTone::blue;
        case OpportunityClassification::supporting: return TextTone::orange;
        case OpportunityClassification::skip: return TextTone::secondary;
        case OpportunityClassification::brand: return TextTone::purple;
    }
    return TextTone::secondary;
}

StatTileText rankTile(const std::optional<TrackedKeywordRow>& row) {
    // A missing row and a row without a position end alike, as "200+".
    const auto position = row ? row->position : std::nullopt;
    return {"Rank", position ? "#" + std::to_string(*position) : "200+",
            changeText(row ? row->change7d : std::nullopt, "in 7 days"), TextTone::primary};
}

StatTileText opportunityTile(const std::optional<AppKeywordInsight>& insight) {
    // Without an insight there is no classification to name or colour by, hence no caption and the
    // primary tone.
    if (!insight) return {"Opportunity", kDash, std::nullopt, TextTone::primary};
    return {"Opportunity", std::to_string(insight->opportunity), std::string(label(insight->classification)),
            classificationTone(insight->classification)};
}

std::string popularityValue(const std::optional<std::int64_t>& popularity, PopularitySource source) {
    if (!popularity) return kDash;
    // Only Apple's own figure stands bare; other sources get the sign for "approximately".
    return (source == PopularitySource::apple ? "" : "\u2248") + std::to_string(*popularity);
}

StatTileText popularityTile(const std::optional<KeywordScore>& score) {
    if (!score) return {"Popularity", kDash, std::nullopt, TextTone::primary};
    // A score without a popularity shows the dash but still names its source.
    return {"Popularity", popularityValue(score->popularity, score->popSource), std::string(label(score->popSource)),
            TextTone::primary};
}

StatTileText difficultyTile(const std::optional<KeywordScore>& score) {
    if (!score) return {"Difficulty", kDash, std::nullopt, TextTone::primary};
    return {"Difficulty", std::to_string(score->difficulty), std::string(difficultyBandLabel(score->difficulty)),
            difficultyTone(score->difficulty)};
}

std::vector<std::pair<std::string, std::string>> popularitySourceRows(const std::optional<KeywordScore>& score,
                                                                      const std::optional<Date>& appleWeek) {
    std::vector<std::pair<std::string, std::string>> rows;
    // Rows appear only for values that exist, so the result may be empty. The Apple week does not
    // depend on a score.
    if (score && score->popInternal) rows.emplace_back("Our estimate", std::to_string(*score->popInternal));
    if (score && score->popApple) rows.emplace_back("Apple Ads value", std::to_string(*score->popApple));
    // The cap itself is still allowed, so the text names the next number: a cap of 49 reads "below
    // 50".
    if (score && score->popCap) rows.emplace_back("Genre cap", "below " + std::to_string(*score->popCap + 1));
    if (appleWeek) rows.emplace_back("Apple data week", DayKey::from(*appleWeek));
    return rows;
}

std::vector<DifficultyFactorRow> difficultyFactorRows(const std::map<std::string, double>& subScores) {
    std::vector<DifficultyFactorRow> rows;
    // Walks the enumeration and not the map, so the rows keep the enumeration's order and keys
    // that name no factor are ignored.
    for (const DifficultyFactor factor : allCases<DifficultyFactor>()) {
        const auto found = subScores.find(std::string(toString(factor)));
        // A factor missing from the map counts as 0 and still gets its row.
        const double subScore = found == subScores.end() ? 0 : found->second;
        // The tone follows the rounded number, so that the two agree: 40.4 becomes 40 and green,
        // 40.6 becomes 41 and yellow.
        const std::int64_t rounded = nearest(subScore);
        // Rounded because a product such as 0.29 * 100 falls just below 29 in binary, and cutting
        // it off would give 28%.
        const std::string weight =
            std::to_string(std::llround(DifficultyWeights::standard().weight(factor) * 100)) + "%";
        rows.push_back({std::string(factorLabel(factor)), subScore, rounded, difficultyTone(rounded), weight,
                        "Weight " + weight + " of the difficulty score"});
    }
    return rows;
}

std::string difficultyFlagText(std::string_view flag) {
    // A flag that matches no enumerator is shown by its raw text, not dropped.
    if (const auto known = fromString<DifficultyFlag>(flag)) return std::string(label(*known));
    return std::string(flag);
}

std::string expectedRankText(const AppKeywordInsight& insight) {
    // An observed rank is stated as today's; a rank from another source gets the approximation
    // sign instead.
    if (insight.rankSource == RankSource::observed) return "#" + std::to_string(insight.expectedRank) + " (today)";
    return "\u2248 #" + std::to_string(insight.expectedRank);
}

// 120.9 and 300.2 give "~120–300". The order of the two is not checked, so the caller passes the
// lower first.
std::string downloadsText(double low, double high) { return "~" + towardZero(low) + "\u2013" + towardZero(high); }

std::string_view opportunityCaption(RankSource source) {
    return source == RankSource::observed
               ? "Based on where your app ranks today."
               : "Estimated from your app's strength vs. the apps ranking now. Downloads are a range, not a promise.";
}

bool titleMatchesKeyword(std::string_view keyword, std::string_view appName) {
    const auto pieces = blankPieces(KeywordNormalizer::normalize(keyword));
    // A keyword without pieces would otherwise match every name, as the loop below would have
    // nothing to refuse.
    if (pieces.empty()) return false;
    const std::string name = KeywordNormalizer::normalize(appName);
    for (const auto& piece : pieces) {
        // A plain substring search, whatever the order of the words: the piece "art" is also found
        // in "smart".
        if (name.find(piece) == std::string::npos) return false;
    }
    return true;
}

std::string_view applePopularityMessage(bool isMac, bool hasAppleData, std::size_t weeks) {
    // The order of the tests matters: the platform rules out Apple's data altogether, a missing
    // connection comes next, and weeks count only after both. Counts other than 1 get the last
    // text.
    if (isMac) return "Apple's data covers iPhone and iPad searches only.";
    if (!hasAppleData) return "Connect Apple Ads in Settings to see Apple's weekly popularity trend.";
    if (weeks == 1) return "One week so far. Load history to backfill from October 2025.";
    return "No Apple data yet. Terms outside Apple's top lists have no weekly values.";
}

std::pair<std::string, TextTone> applePopularityChange(std::int64_t first, std::int64_t last,
                                                       std::string_view firstWeek) {
    // From 40 to 52 the change is 12, written "Up 12 since" in green; a fall is red and its minus
    // sign becomes the word "Down".
    const std::int64_t change = last - first;
    return {std::string(change < 0 ? "Down " : "Up ") + std::to_string(std::llabs(change)) + " since " +
                std::string(firstWeek),
            change < 0 ? TextTone::red : TextTone::green};
}

}
