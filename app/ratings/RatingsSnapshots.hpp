#pragma once

namespace palvenor {
class PalvenorSnapshotRegistry;
}

namespace kestravo {

// The ratings screen over an app with a few weeks of ratings in several storefronts.
void registerRatingsSnapshots(palvenor::PalvenorSnapshotRegistry& registry);

}
