/*
 * Builds the snapshot registry from scratch on each call: one local registry passes through the
 * features' register functions in turn, and each adds its own views before it is returned by
 * value. A new feature's views need a further register call in this list.
 */
#include "app/shell/AppSnapshots.hpp"

#include "app/appleads/AppleAdsSnapshots.hpp"
#include "app/design/DesignKitGallery.hpp"
#include "app/keywords/KeywordSnapshots.hpp"
#include "app/library/LibrarySnapshots.hpp"
#include "app/optimizer/OptimizerSnapshots.hpp"
#include "app/pickers/PickerSnapshots.hpp"
#include "app/ratings/RatingsSnapshots.hpp"
#include "app/research/ResearchSnapshots.hpp"
#include "app/shell/ShellSnapshots.hpp"

namespace kestravo {

palvenor::PalvenorSnapshotRegistry appSnapshots() {
    palvenor::PalvenorSnapshotRegistry registry;
    registerDesignSnapshots(registry);
    registerPickerSnapshots(registry);
    registerOptimizerSnapshots(registry);
    registerRatingsSnapshots(registry);
    registerAppleAdsSnapshots(registry);
    registerLibrarySnapshots(registry);
    registerKeywordSnapshots(registry);
    registerResearchSnapshots(registry);
    registerShellSnapshots(registry);
    return registry;
}

}
