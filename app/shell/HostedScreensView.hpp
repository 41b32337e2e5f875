#pragma once

// What the two windows host in each of their places: the main window's sidebar column, five
// sections, inspector column and the sheets its flags present, and the settings window's Apple Ads
// tab. A screen that is not built yet shows its empty state; each feature puts its own view in
// place of that here.

#include <QDialog>
#include <QWidget>

#include "app/shell/MainWindowModel.hpp"

namespace kestravo {

class AppEnvironment;

namespace HostedScreens {

// The tracked apps.
QWidget* makeSidebar(AppEnvironment& env, QWidget* parent);
// A section's screen for the selected app, made anew each time the section is shown.
QWidget* makeSection(MainTab tab, AppEnvironment& env, QWidget* parent);
// The selected keyword's details.
QWidget* makeInspector(AppEnvironment& env, QWidget* parent);
// The sheets; each closes by finishing, and the window then lowers the flag that opened it.
QDialog* makeAddAppSheet(AppEnvironment& env, QWidget* parent);
QDialog* makeAppSearchSheet(AppEnvironment& env, QWidget* parent);
QDialog* makeStorePickerSheet(AppEnvironment& env, QWidget* parent);
// The Apple Search Ads connection, in the settings window.
QWidget* makeAppleAdsSettings(AppEnvironment& env, QWidget* parent);

} // namespace HostedScreens

}
