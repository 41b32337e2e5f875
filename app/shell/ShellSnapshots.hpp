#pragma once

#include "kit/ui/PalvenorSnapshotRegistry.hpp"

namespace kestravo {

// The welcome view, the main window over a made-up library, and the settings window.
void registerShellSnapshots(palvenor::PalvenorSnapshotRegistry& registry);

}
