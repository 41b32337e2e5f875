#pragma once

// The optimizer screen's texts and the tones they are drawn in. Pure.

#include <cstdint>
#include <string>

#include "scoring/MetadataOptimizer.hpp"

namespace kestravo::OptimizerText {

enum class Tone { secondary, green, orange, red };

// The field's character count in the analysis, 0 when it has none.
std::int64_t characterCount(const MetadataAnalysis& analysis, MetadataField field);
// "27/30".
std::string countText(std::int64_t count, std::int64_t limit);
// Red above the limit, orange within 3 of it, else secondary.
Tone countTone(std::int64_t count, std::int64_t limit);

// "64% of keyword value": the share in whole percent, halves away from zero.
std::string shareText(double share);
// Green from 0.8, orange from 0.5, else red; the tone follows the share, not the rounded number.
Tone shareTone(double share);

// "missing: a, b".
std::string missingWords(const PhraseCoverage& entry);
// The entry as assistive technology reads it: "photo editor, covered by Title, Keyword Field".
std::string coverageDescription(const PhraseCoverage& entry);

// "Tracked keywords in <storefront>, most valuable first. Untick to leave one out."
std::string candidatesHeader(const std::string& marketKey);

}
