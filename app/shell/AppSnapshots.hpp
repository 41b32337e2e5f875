#pragma once

#include "kit/ui/PalvenorSnapshotRegistry.hpp"

namespace kestravo {

// Every view of the application that snapshot mode renders, feature by feature.
palvenor::PalvenorSnapshotRegistry appSnapshots();

}
