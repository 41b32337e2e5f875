#pragma once

// Apple's weekly search-term popularity report, read through the Apple Search Ads client:
// the whole report of a storefront and week page by page, or the figures of given terms.
// Also the system's Apple week, which starts on Sunday 00:00 UTC.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/AppleTopTerm.hpp"
#include "models/Clock.hpp"
#include "sources/AppleAdsClient.hpp"

namespace kestravo {

class SearchTermPopularityAPI {
public:
    static constexpr std::int64_t defaultPageSize = 5000;
    static constexpr std::int64_t maxPages = 20;
    static constexpr std::size_t termsPerQuery = 100;
    static constexpr std::int64_t termQueryPageSize = 1000;
    static constexpr const char* path = "insights/apps/search-term-popularity/query";
    static constexpr const char* source = "appleads.stp";

    explicit SearchTermPopularityAPI(std::shared_ptr<AppleAdsClienting> client,
                                     std::int64_t pageSize = defaultPageSize);

    // The whole report, in page and row order. A report longer than maxPages pages fails
    // rather than coming back cut short.
    std::vector<AppleTopTerm> fetchPage(const std::string& country, Date week,
                                        const std::optional<AppleAdsGenre>& genre) const;
    std::vector<AppleTopTerm> fetchTerms(const std::string& country, Date week,
                                         const std::vector<std::string>& terms) const;

    static std::string requestBody(const std::string& country, Date week, const std::optional<AppleAdsGenre>& genre,
                                   std::int64_t offset, std::int64_t pageSize);
    // Throws SourceError::contractChanged.
    static std::vector<AppleTopTerm> parseRows(std::string_view data, const std::string& country, Date week);
    static Date weekStart(Date date, std::int64_t weeksBack);

private:
    std::shared_ptr<AppleAdsClienting> client_;
    std::int64_t pageSize_;
};

}
