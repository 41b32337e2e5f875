#pragma once

namespace palvenor {
class PalvenorSnapshotRegistry;
}

#include <functional>

class QWidget;

namespace kestravo {

class AppEnvironment;

// The window's inspector column, as the shell hosts it.
using InspectorFactory = std::function<QWidget*(AppEnvironment&, QWidget*)>;

// The keyword screen (a filled table beside the inspector column's empty state) and the
// add-keywords sheet, over a seeded database.
void registerKeywordSnapshots(palvenor::PalvenorSnapshotRegistry& registry, InspectorFactory inspector);

}
