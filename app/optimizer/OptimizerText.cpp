/*
 * Turns analysis figures and coverage entries into the strings and tones that the optimizer's
 * widgets show. The functions keep no state and call each other only to share wording, as
 * coverageDescription does with missingWords.
 */
#include "app/optimizer/OptimizerText.hpp"

#include <cmath>

#include "app/format/DisplayFormat.hpp"

namespace kestravo::OptimizerText {

namespace {

constexpr std::int64_t kWarningMargin = 3;

// The separator is added once there is text before it, so an empty list gives an empty string.
std::string joined(const auto& parts) {
    std::string text;
    for (const auto& part : parts) text += (text.empty() ? "" : ", ") + std::string(part);
    return text;
}

}

std::int64_t characterCount(const MetadataAnalysis& analysis, MetadataField field) {
    const auto found = analysis.characterCounts.find(field);
    return found == analysis.characterCounts.end() ? 0 : found->second;
}

std::string countText(std::int64_t count, std::int64_t limit) {
    return std::to_string(count) + "/" + std::to_string(limit);
}

Tone countTone(std::int64_t count, std::int64_t limit) {
    if (count > limit) return Tone::red;
    // With a limit of 30, 27 is still secondary, 28 to 30 are orange and 31 is red.
    if (count > limit - kWarningMargin) return Tone::orange;
    return Tone::secondary;
}

std::string shareText(double share) {
    // A share that is not finite counts as 0, because casting it to an integer would be undefined.
    // 0.125 gives 12.5 and reads 13%.
    const double percent = std::isfinite(share) ? std::round(share * 100) : 0;
    return std::to_string(static_cast<std::int64_t>(percent)) + "% of keyword value";
}

Tone shareTone(double share) {
    // A share of 0.796 reads 80% yet is orange.
    if (share >= 0.8) return Tone::green;
    if (share >= 0.5) return Tone::orange;
    return Tone::red;
}

std::string missingWords(const PhraseCoverage& entry) { return "missing: " + joined(entry.missingWords); }

std::string coverageDescription(const PhraseCoverage& entry) {
    if (!entry.isCovered) return entry.term + ", " + missingWords(entry);
    std::vector<std::string_view> labels;
    for (const auto field : entry.fields) labels.push_back(label(field));
    return entry.term + (entry.isExactPhrase ? ", exact phrase" : "") + ", covered by " + joined(labels);
}

std::string candidatesHeader(const std::string& marketKey) {
    return "Tracked keywords in " + storefrontLabel(marketKey) + ", most valuable first. Untick to leave one out.";
}

}
