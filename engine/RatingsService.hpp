#pragma once

// Rating count and average per app, storefront and UTC day, as the iTunes lookup reports them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "models/AppID.hpp"
#include "models/Clock.hpp"
#include "sources/AppSearching.hpp"
#include "store/AppDatabase.hpp"

namespace kestravo {

class RatingsService {
public:
    RatingsService(AppDatabase database, std::shared_ptr<const AppLookup> lookup,
                   std::shared_ptr<const NowProvider> now);

    // Every storefront code of the catalog, in catalog order.
    static std::vector<std::string> allStorefronts();

    // Looks the apps up in each storefront and stores one snapshot per app found there; the
    // number built. A failed lookup skips its storefront, a failed store is ignored; a
    // cancelled task stops before the next storefront. Never throws.
    std::int64_t snapshot(const std::vector<AppID>& appIds, const std::vector<std::string>& storefronts) const;

    // Snapshots, in every storefront, the own apps (temporary ones left out) that have no
    // snapshot today. Never throws; a stopped task ends it early.
    std::int64_t snapshotOwnAppsDaily() const;

private:
    AppDatabase database_;
    std::shared_ptr<const AppLookup> lookup_;
    std::shared_ptr<const NowProvider> now_;
};

}
