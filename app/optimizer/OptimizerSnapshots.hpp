#pragma once

namespace palvenor {
class PalvenorSnapshotRegistry;
}

namespace kestravo {

// The optimizer over an app with a dozen scored keywords and a generated draft.
void registerOptimizerSnapshots(palvenor::PalvenorSnapshotRegistry& registry);

}
