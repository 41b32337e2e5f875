#pragma once

// The program: the application object, then either snapshot mode or, for one running copy per
// user, the main window over the user's database.

#include <QPointer>
#include <QString>

#include <memory>

#include "app/platform/AppActivation.hpp"
#include "app/shell/AppEnvironment.hpp"
#include "kit/defaults/PalvenorDefaults.hpp"
#include "kit/ui/PalvenorDesktopAppearance.hpp"

namespace kestravo {

class AppContext;
class MainWindow;
class SettingsWindow;

int runKestravo(int argc, char* argv[]);

// The program's run over its opened engine, made in the start-up order of docs/DEVELOPING.md: the
// environment (which starts reading the keyword rows), the kit's settings, the family kit and the
// theme, the name on the session bus, the desktop's appearance and the main window, shown; once
// the window's first frame is painted, launching has finished: the theme is applied again and the
// background work starts. The window benchmark starts the same run over its own engine and setup.
class KestravoRun {
public:
    KestravoRun(OpenedEngine engine, AppEnvironmentSetup setup = {});
    ~KestravoRun();
    KestravoRun(const KestravoRun&) = delete;
    KestravoRun& operator=(const KestravoRun&) = delete;

    AppEnvironment& environment() { return env_; }
    MainWindow& window() { return *window_; }

private:
    void openSettings();
    void afterFirstPaint();

    AppEnvironment env_;
    palvenor::PalvenorDefaults::Installation kitSettings_;
    AppActivation activation_;
    palvenor::PalvenorDesktopAppearance desktopAppearance_;
    QPointer<SettingsWindow> settings_;
    std::unique_ptr<MainWindow> window_;
};

// Gives the application object the program's names and icon, as soon as it is made.
void nameApplication();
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
