#include "app/format/KeywordCellText.hpp"

namespace kestravo {

std::string scoreHelp(ScoreKind kind, PopularitySource source) {
    if (kind == ScoreKind::difficulty) return "How hard it is to reach the top 10 (1\u2013100)";
    switch (source) {
        case PopularitySource::apple: return "Apple's search popularity (1\u2013100)";
        case PopularitySource::estimatedCapped:
            // The cap, where one is known, is for the caller to add.
            return "Estimated. Not in Apple's top terms";
        case PopularitySource::estimated: break;
    }
    return "Estimated search popularity (1\u2013100, log scale)";
}

std::string scoreAccessibleLabel(ScoreKind kind, std::int64_t value, PopularitySource source) {
    const std::string number = std::to_string(value);
    if (kind == ScoreKind::difficulty) return "Difficulty " + number;
    return std::string(source == PopularitySource::apple ? "Apple" : "Estimated") + " popularity " + number;
}

std::string positionText(const std::optional<std::int64_t>& position) {
    return position ? "#" + std::to_string(*position) : "200+";
}

}
