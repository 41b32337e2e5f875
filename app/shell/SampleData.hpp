#pragma once

// A small made-up library for snapshot mode and the benchmarks: an own app and two competitors,
// with tracked keywords in the United States that have a week of positions and a score each.
// Nothing is ever fetched.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/EngineContainer.hpp"
#include "models/AppID.hpp"
#include "models/KeywordScore.hpp"

namespace kestravo::SampleData {

inline constexpr AppID kOwnApp{1001};

// Adds the apps and `keywordCount` keywords of the own app; positions and scores end on the day of
// `now`.
void seed(const EngineContainer& container, std::int64_t keywordCount, Date now);

// The score of the keyword at `index` among the sample's keywords, on `day` (a day key).
KeywordScore score(std::int64_t keywordId, std::size_t index, const std::string& day);

} // namespace kestravo::SampleData
