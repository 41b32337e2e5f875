#include "app/shell/AppSnapshots.hpp"

#include "app/design/DesignKitGallery.hpp"
#include "app/keywords/KeywordSnapshots.hpp"
#include "app/library/LibrarySnapshots.hpp"
#include "app/pickers/PickerSnapshots.hpp"

namespace kestravo {

palvenor::PalvenorSnapshotRegistry appSnapshots() {
    palvenor::PalvenorSnapshotRegistry registry;
    registerDesignSnapshots(registry);
    registerPickerSnapshots(registry);
    registerLibrarySnapshots(registry);
    registerKeywordSnapshots(registry);
    return registry;
}

}
