#pragma once

namespace palvenor {
class PalvenorSnapshotRegistry;
}

namespace kestravo {

// The pickers over a small seeded database.
void registerPickerSnapshots(palvenor::PalvenorSnapshotRegistry& registry);

}
