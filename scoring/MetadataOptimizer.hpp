#pragma once

// The metadata optimizer: which tracked keywords a draft of the title, subtitle and keyword
// field covers, and an automatic draft that spends the most valuable keywords first.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "models/EnumWords.hpp"

namespace kestravo {

enum class MetadataField { title, subtitle, keywords };

template <> struct EnumWords<MetadataField> {
    static constexpr std::array<std::pair<MetadataField, std::string_view>, 3> words{
        {{MetadataField::title, "title"},
         {MetadataField::subtitle, "subtitle"},
         {MetadataField::keywords, "keywords"}}};
};

std::string_view label(MetadataField field);
std::int64_t limit(MetadataField field); // in characters

struct MetadataCandidate {
    std::string term; // normalised
    std::optional<std::int64_t> popularity;
    std::optional<std::int64_t> difficulty;

    MetadataCandidate(std::string_view term, std::optional<std::int64_t> popularity,
                      std::optional<std::int64_t> difficulty);

    // 1.07^popularity × (1.15 − min(difficulty, 95) / 100); unknowns count as 20 and 50.
    double value() const;
    friend bool operator==(const MetadataCandidate&, const MetadataCandidate&) = default;
};

struct MetadataDraft {
    std::string title;
    std::string subtitle;
    std::string keywordField; // comma-separated words

    const std::string& text(MetadataField field) const;
    friend bool operator==(const MetadataDraft&, const MetadataDraft&) = default;
};

struct PhraseCoverage {
    std::string term;
    std::optional<std::int64_t> popularity;
    std::optional<std::int64_t> difficulty;
    bool isCovered = false;
    bool isExactPhrase = false;
    std::set<MetadataField> fields;
    std::vector<std::string> missingWords;
    friend bool operator==(const PhraseCoverage&, const PhraseCoverage&) = default;
};

struct MetadataAnalysis {
    std::map<MetadataField, std::int64_t> characterCounts;
    std::vector<PhraseCoverage> coverage;
    double coveredValueShare = 0;
    std::vector<std::string> duplicateWords;
    std::vector<std::string> warnings;
    friend bool operator==(const MetadataAnalysis&, const MetadataAnalysis&) = default;
};

namespace MetadataOptimizer {

// Drops a final "s" from words of four or more characters that do not end in "ss".
std::string singular(std::string_view word);

MetadataAnalysis analyze(const MetadataDraft& draft, const std::vector<MetadataCandidate>& candidates);
// The first field (title, then title and subtitle, then all three) whose words hold every
// word of a term, by term.
std::map<std::string, MetadataField> coveringFields(const MetadataDraft& draft,
                                                    const std::vector<MetadataCandidate>& candidates);

std::string titleCase(std::string_view phrase);
std::string composeTitle(const std::vector<std::string>& phrases, std::string_view brand);
MetadataDraft generate(const std::vector<MetadataCandidate>& candidates, std::optional<std::string_view> brand);

}
}
