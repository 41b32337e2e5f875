#pragma once

namespace palvenor {
class PalvenorSnapshotRegistry;
}

namespace kestravo {

// The keyword inspector (with its charts) and the keyword explorer over a seeded database.
void registerResearchSnapshots(palvenor::PalvenorSnapshotRegistry& registry);

}
