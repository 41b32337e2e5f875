#include "app/shell/AppSnapshots.hpp"

#include "app/design/DesignKitGallery.hpp"

namespace kestravo {

SnapshotCatalog appSnapshots() {
    SnapshotCatalog catalog;
    registerDesignSnapshots(catalog);
    return catalog;
}

}
