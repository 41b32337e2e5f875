#pragma once

// The program: the application object, then either snapshot mode or, for one running copy per
// user, the main window over the user's database.

#include <QString>

#include "kit/defaults/PalvenorDefaults.hpp"

namespace kestravo {

class AppContext;
class AppEnvironment;
class MainWindow;

int runKestravo(int argc, char* argv[]);

// Gives the application object the program's names and icon, as soon as it is made.
void nameApplication();
// Themes and shows the main window over the environment, and starts the background work once the
// event loop runs: the start-up the program makes, which the window benchmark makes too.
void showMainWindow(MainWindow& window, AppEnvironment& env);

// The family kit keeps its settings (theme, appearance, the updater's schedule) through the
// context's settings writer, off the GUI thread like every other setting, for as long as the
// installation lives; it goes before the context.
palvenor::PalvenorDefaults::Installation routeKitSettings(AppContext& context);

// Tells the family kit who the program is (name, slug, version) and starts its updater with the
// program's feed. Before any window is built.
void wireFamilyKit();

// Makes every control reachable as a mouse reaches it: buttons and item views answer assistive
// technology as a click does, sortable headers take keys, and the focus comes back to where it was
// when a window opened over another closes. Before any window is built.
void wireAssistiveAccess();

}
