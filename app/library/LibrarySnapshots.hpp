#pragma once

namespace palvenor {
class PalvenorSnapshotRegistry;
}

namespace kestravo {

// The sidebar and the add-app sheet over a seeded library.
void registerLibrarySnapshots(palvenor::PalvenorSnapshotRegistry& registry);

}
