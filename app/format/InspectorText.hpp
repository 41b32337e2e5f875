#pragma once

// What the keyword inspector writes for the values it shows: the tiles, the sources panel, the
// difficulty breakdown, the opportunity card, the top apps and Apple's weekly figures. Pure;
// colours are named by their role and resolved by the views.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "models/AppKeywordInsight.hpp"
#include "models/Clock.hpp"
#include "models/KeywordScore.hpp"
#include "models/TrackedKeyword.hpp"

namespace kestravo {

enum class TextTone { primary, secondary, tertiary, green, yellow, red, blue, orange, purple };

// "No change in 7 days", "↑2 in 7 days", "↓2 in 7 days" (a positive change moved up).
std::string changeText(std::optional<std::int64_t> change, std::string_view suffix);

// "Easy" to 35, "Moderate" to 60, "Hard" to 80, then "Very hard".
std::string_view difficultyBandLabel(std::int64_t difficulty);
// Green to 40, yellow to 65, then red.
TextTone difficultyTone(std::int64_t difficulty);
TextTone classificationTone(OpportunityClassification classification);

struct StatTileText {
    std::string title;
    std::string value;
    std::optional<std::string> detail;
    TextTone tone = TextTone::primary;

    friend bool operator==(const StatTileText&, const StatTileText&) = default;
};

// The Rank tile of the keyword table's row of the selected keyword (none when there is none).
StatTileText rankTile(const std::optional<TrackedKeywordRow>& row);
StatTileText opportunityTile(const std::optional<AppKeywordInsight>& insight);
StatTileText popularityTile(const std::optional<KeywordScore>& score);
StatTileText difficultyTile(const std::optional<KeywordScore>& score);

// "≈42" for an estimate, "42" for Apple's figure, "—" without one.
std::string popularityValue(const std::optional<std::int64_t>& popularity, PopularitySource source);

// The rows of the popularity sources panel that have a value: (label, value).
std::vector<std::pair<std::string, std::string>> popularitySourceRows(const std::optional<KeywordScore>& score,
                                                                      const std::optional<Date>& appleWeek);

// One factor of the difficulty breakdown.
struct DifficultyFactorRow {
    std::string label;
    double subScore = 0; // as stored, for the bar
    std::int64_t rounded = 0; // to the nearest integer, halves away from zero
    TextTone tone = TextTone::green;
    std::string weight; // "30%"
    std::string help; // "Weight 30% of the difficulty score"
};

// The seven factors in their order, a missing sub-score counting as 0.
std::vector<DifficultyFactorRow> difficultyFactorRows(const std::map<std::string, double>& subScores);
// The chip of a difficulty flag: its label for a known flag, else the text as it stands.
std::string difficultyFlagText(std::string_view flag);

// "#7 (today)" when seen in today's read, "≈ #23" when modelled.
std::string expectedRankText(const AppKeywordInsight& insight);
// "~3–12": both bounds cut toward zero.
std::string downloadsText(double low, double high);
std::string_view opportunityCaption(RankSource source);

// Every blank-separated piece of the normalised keyword occurs somewhere in the normalised name.
bool titleMatchesKeyword(std::string_view keyword, std::string_view appName);

// The line under Apple's weekly popularity when fewer than two weeks are stored.
std::string_view applePopularityMessage(bool isMac, bool hasAppleData, std::size_t weeks);
// "Down 5 since 2025-10-05" (red) or "Up 5 since …" (green, also for no change).
std::pair<std::string, TextTone> applePopularityChange(std::int64_t first, std::int64_t last,
                                                       std::string_view firstWeek);

}
