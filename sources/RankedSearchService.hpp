#pragma once

// One search read for the daily refresh: the iTunes search, or when that fails for another
// reason than rate limiting or cancellation, the web search page completed by a lookup.

#include <memory>

#include "models/Clock.hpp"
#include "sources/AppSearching.hpp"
#include "sources/AppStoreSSRAdapter.hpp"
#include "sources/ITunesSearchAdapter.hpp"
#include "sources/LookupAdapter.hpp"

namespace kestravo {

class RankedSearchService final : public RankedSearching {
public:
    static constexpr std::int64_t searchLimit = 200;
    static constexpr std::size_t competitorCount = 25;

    RankedSearchService(ITunesSearchAdapter search, AppStoreSSRAdapter ssr, LookupAdapter lookup,
                        std::shared_ptr<const NowProvider> now);

    // Throws SourceError.
    RankedSearch search(const std::string& term, const std::string& market) const override;

private:
    RankedSearch fallback(const std::string& term, const std::string& market) const;

    ITunesSearchAdapter search_;
    AppStoreSSRAdapter ssr_;
    LookupAdapter lookup_;
    std::shared_ptr<const NowProvider> now_;
};

}
