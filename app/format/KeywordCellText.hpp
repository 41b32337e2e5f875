#pragma once

// What the keyword cells say: a score's help text and spoken label, the stand-in for a score not
// computed yet, and a search position.

#include <cstdint>
#include <optional>
#include <string>

#include "models/KeywordScore.hpp"

namespace kestravo {

enum class ScoreKind { difficulty, popularity };

// The tooltip of a score badge, by what it measures and where a popularity came from.
std::string scoreHelp(ScoreKind kind, PopularitySource source);
// "Difficulty 40", "Apple popularity 55 ✓", "Estimated popularity ≈12": with the marks the badge
// draws beside the figure.
std::string scoreAccessibleLabel(ScoreKind kind, std::int64_t value, PopularitySource source);

inline constexpr const char* kPendingText = "\u2014";
inline constexpr const char* kPendingHelp = "Appears after the next refresh";

// "#12", or "200+" when the app is not in the results.
std::string positionText(const std::optional<std::int64_t>& position);
// The position and its move as the rank cells draw them: "#12, up 2", "200+".
std::string positionAccessibleText(const std::optional<std::int64_t>& position,
                                   const std::optional<std::int64_t>& change = std::nullopt);
inline constexpr const char* kUnrankedHelp = "Not in the top 200 results";

}
