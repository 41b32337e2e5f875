#pragma once

// The refresh scheduler's weekly popularity hook: imports Apple's top terms when the United
// States storefront lacks last week's, then fills in the popularity history of every tracked
// term, storefront by storefront (Mac markets left out).

#include <string>
#include <vector>

#include "engine/RefreshScheduler.hpp"
#include "engine/research/CorpusService.hpp"

namespace kestravo {

namespace TopTermsHook {

// Weeks of history each run makes sure of.
inline constexpr std::int64_t kHistoryWeeks = 60;

// Runs on the caller's task; does nothing without an Apple Search Ads client or a data feed.
// Never throws; a cancelled task stops between steps.
void run(const CorpusService& corpus, const std::vector<std::string>& storefronts);

// The hook for the scheduler, importing the catalog's storefronts with Apple's figures.
RefreshScheduler::Hook make(CorpusService corpus);

} // namespace TopTermsHook

}
