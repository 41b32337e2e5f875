#include "app/shell/AppSnapshots.hpp"

#include "app/design/DesignKitGallery.hpp"
#include "app/pickers/PickerSnapshots.hpp"

namespace kestravo {

SnapshotCatalog appSnapshots() {
    SnapshotCatalog catalog;
    registerDesignSnapshots(catalog);
    registerPickerSnapshots(catalog);
    return catalog;
}

}
