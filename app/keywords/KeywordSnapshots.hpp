#pragma once

namespace palvenor {
class PalvenorSnapshotRegistry;
}

namespace kestravo {

// The import preview of a small keyword file over the snapshot world.
void registerKeywordSnapshots(palvenor::PalvenorSnapshotRegistry& registry);

}
