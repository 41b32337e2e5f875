#pragma once

// Snapshot mode for the application (docs/DEVELOPING.md): every screen adds its views to the
// kit's registry through its feature's register function, and the shell renders them when the
// mode is on.

#include <QStringList>

#include "kit/ui/PalvenorSnapshot.hpp"
#include "kit/ui/PalvenorSnapshotRegistry.hpp"

namespace kestravo {

// Renders the views that pass the options' name filter in light and dark (and once under each
// theme) into the options' folder. The files that should have been written and were not.
QStringList renderSnapshots(const palvenor::PalvenorSnapshotRegistry& views,
                            const palvenor::PalvenorSnapshot::Options& options, const QStringList& themes = {});

}
