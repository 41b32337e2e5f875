#pragma once

// Brings Apple's weekly search-term popularity report into the storefronts in which keywords
// are tracked, one storefront at a time: the week's rows, the storefront's active week (which
// scoring reads) and the newest weeks only.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "models/Clock.hpp"
#include "sources/AppleAdsClient.hpp"
#include "store/AppDatabase.hpp"
#include "store/AppleTopTermRepository.hpp"
#include "store/TrackingRepository.hpp"

namespace kestravo {

class AppleAdsSyncService {
public:
    // Called with a storefront code once its week is stored; may be called from any thread.
    using CountrySynced = std::function<void(const std::string&)>;

    static constexpr std::int64_t kReportPageSize = 5000;
    static constexpr std::int64_t kWeeksKept = 12;

    // `lagWeeks`: how many whole weeks before the current one the week to sync lies.
    AppleAdsSyncService(AppDatabase database, std::shared_ptr<AppleAdsClienting> api,
                        std::shared_ptr<const NowProvider> now, std::int64_t lagWeeks, CountrySynced onCountrySynced);

    // What one sync did: the storefronts stored, ascending, and those whose report could not
    // be fetched or stored, with the first such failure.
    struct Report {
        std::vector<std::string> synced;
        std::vector<std::string> failed;
        std::exception_ptr firstFailure;
    };

    bool isConfigured() const { return api_ != nullptr; }

    // Syncs the storefront of every market key (Mac markets left out) that has tracked keywords
    // and whose active week is older than the target week. A storefront that fails, or whose
    // report is empty, keeps its week and is left out of `synced`; a cancelled task stops before
    // the next storefront. Never throws.
    Report sync(const std::vector<std::string>& marketKeys) const;
    // The codes stored, ascending.
    std::vector<std::string> syncIfNeeded(const std::vector<std::string>& marketKeys) const {
        return sync(marketKeys).synced;
    }

private:
    bool hasTrackedTerms(const std::vector<std::string>& keys) const;
    bool isCurrent(const std::string& storefront, Date target) const;
    // Whether the storefront's week was stored; a failure goes into the report.
    bool syncStorefront(const std::string& storefront, Date target, Report& report) const;

    AppDatabase database_;
    std::shared_ptr<AppleAdsClienting> api_;
    AppleTopTermRepository repository_;
    TrackingRepository tracking_;
    std::shared_ptr<const NowProvider> now_;
    std::int64_t lagWeeks_;
    CountrySynced onCountrySynced_;
};

}
