#include "app/shell/AppSnapshots.hpp"

#include "app/appleads/AppleAdsSnapshots.hpp"
#include "app/design/DesignKitGallery.hpp"
#include "app/optimizer/OptimizerSnapshots.hpp"
#include "app/pickers/PickerSnapshots.hpp"
#include "app/ratings/RatingsSnapshots.hpp"

namespace kestravo {

palvenor::PalvenorSnapshotRegistry appSnapshots() {
    palvenor::PalvenorSnapshotRegistry registry;
    registerDesignSnapshots(registry);
    registerPickerSnapshots(registry);
    registerOptimizerSnapshots(registry);
    registerRatingsSnapshots(registry);
    registerAppleAdsSnapshots(registry);
    return registry;
}

}
