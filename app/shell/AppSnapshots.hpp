#pragma once

#include "app/design/SnapshotCatalog.hpp"

namespace kestravo {

// Every view of the application that snapshot mode renders, feature by feature.
SnapshotCatalog appSnapshots();

}
