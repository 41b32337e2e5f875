#pragma once

// How strong an app is (0 ... 100), how well its title or subtitle covers a term, and the gap
// between a keyword's difficulty and the app's strength and relevance.

#include <cstdint>
#include <optional>
#include <string_view>

#include "models/Clock.hpp"
#include "models/RankedSearch.hpp"

namespace kestravo::AppStrength {

double score(const Competitor& app, Date now);
// 20 when the title covers the term, else 8 when the subtitle alone does, else 0.
double titleRelevance(std::string_view term, std::string_view title, std::optional<std::string_view> subtitle);
double gap(std::int64_t difficulty, double strength, double relevance);

}
