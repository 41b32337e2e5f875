#pragma once

// The program: the application object, then either snapshot mode or, for one running copy per
// user, the main window over the user's database.

#include <QString>

namespace kestravo {

class AppEnvironment;
class MainWindow;

int runKestravo(int argc, char* argv[]);

// Gives the application object the program's names and icon, as soon as it is made.
void nameApplication();
// Themes and shows the main window over the environment, and starts the background work once the
// event loop runs: the start-up the program makes, which the window benchmark makes too.
void showMainWindow(MainWindow& window, AppEnvironment& env);

// Tells the family kit who the program is (name, slug, version) and starts its updater with the
// program's feed. Before any window is built.
void wireFamilyKit();

}
