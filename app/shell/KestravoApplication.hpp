#pragma once

// The program: the application object, then either snapshot mode or, for one running copy per
// user, the main window over the user's database.

#include <QString>

namespace kestravo {

int runKestravo(int argc, char* argv[]);

// Tells the family kit who the program is (name, slug, version) and starts its updater with the
// program's feed. Before any window is built.
void wireFamilyKit();

}
