#pragma once

namespace palvenor {
class PalvenorSnapshotRegistry;
}

namespace kestravo {

// The Apple Ads pane with a generated key and the API details filled in.
void registerAppleAdsSnapshots(palvenor::PalvenorSnapshotRegistry& registry);

}
