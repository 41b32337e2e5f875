#pragma once

namespace kestravo {

class SnapshotCatalog;

// The pickers over a small seeded database.
void registerPickerSnapshots(SnapshotCatalog& catalog);

}
