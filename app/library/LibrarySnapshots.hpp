#pragma once

namespace palvenor {
class PalvenorSnapshotRegistry;
}

namespace kestravo {

// The competitor screen, the App Store search panel and the copy-keywords sheet over the
// snapshot world.
void registerLibrarySnapshots(palvenor::PalvenorSnapshotRegistry& registry);

}
