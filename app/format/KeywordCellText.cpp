/*
 * Builds the strings of a score badge or a rank cell from plain values and keeps no state. The
 * accessible form of a position starts from the drawn one and appends the move in words.
 */
#include "app/format/KeywordCellText.hpp"

namespace kestravo {

std::string scoreHelp(ScoreKind kind, PopularitySource source) {
    // Difficulty has a single text, so the source is not looked at for it.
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
    if (source == PopularitySource::apple) return "Apple popularity " + number + " \u2713";
    return "Estimated popularity \u2248" + number;
}

std::string positionText(const std::optional<std::int64_t>& position) {
    return position ? "#" + std::to_string(*position) : "200+";
}

std::string positionAccessibleText(const std::optional<std::int64_t>& position,
                                   const std::optional<std::int64_t>& change) {
    const std::string text = positionText(position);
    if (!change || *change == 0) return text;
    // The sign becomes a word and the figure loses it: position 12 with change -3 gives "#12, down
    // 3".
    return text + (*change > 0 ? ", up " : ", down ") + std::to_string(*change > 0 ? *change : -*change);
}

}
