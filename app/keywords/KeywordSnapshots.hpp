#pragma once

namespace palvenor {
class PalvenorSnapshotRegistry;
}

#include "engine/EngineContainer.hpp"
#include "models/AppID.hpp"

namespace kestravo {

// The app of the keyword screen's snapshots.
inline constexpr AppID kKeywordSnapshotApp{1};

// An app tracking keywords in the US store, read today and yesterday, scored and tagged: the
// keyword table's snapshot world (the shell hosts the table beside its inspector column).
EngineContainer keywordSnapshotEngine();

// The keyword screen's sheets over a seeded database: add keywords, import preview and
// suggestions.
void registerKeywordSnapshots(palvenor::PalvenorSnapshotRegistry& registry);

}
