#pragma once

namespace palvenor {
class PalvenorSnapshotRegistry;
}

namespace kestravo {

// The sidebar and the add-app sheet over a seeded library; the competitor screen, the App Store
// search panel and the copy and migrate sheets over the snapshot world.
void registerLibrarySnapshots(palvenor::PalvenorSnapshotRegistry& registry);

}
