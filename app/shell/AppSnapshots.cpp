#include "app/shell/AppSnapshots.hpp"

#include "app/design/DesignKitGallery.hpp"
#include "app/pickers/PickerSnapshots.hpp"

namespace kestravo {

palvenor::PalvenorSnapshotRegistry appSnapshots() {
    palvenor::PalvenorSnapshotRegistry registry;
    registerDesignSnapshots(registry);
    registerPickerSnapshots(registry);
    return registry;
}

}
