#pragma once

namespace palvenor {
class PalvenorSnapshotRegistry;
}

namespace kestravo {

// The keyword screen (a filled table beside the inspector column's empty state) and the
// add-keywords sheet, over a seeded database.
void registerKeywordSnapshots(palvenor::PalvenorSnapshotRegistry& registry);

}
