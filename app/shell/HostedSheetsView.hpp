#pragma once

// The sheets and screens the main window hosts for the library and the keyword screen: the keyword
// screen's suggestions, picker, copy, import and export, the migration of a temporary app's keywords, the App
// Store search panel and the competitor screen, each over the environment.

#include <QString>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

#include "app/keywords/KeywordFileReader.hpp"
#include "app/keywords/KeywordsView.hpp"

class QDialog;
class QWidget;

namespace kestravo {

class AppEnvironment;
struct MigrationSource;

namespace HostedSheets {

// The modal prompts the hosted sheets open: the file panels and the alert. Tests put their own in
// place, since a modal dialog waits for a person.
struct ModalPrompts {
    std::function<std::optional<std::filesystem::path>(QWidget* parent)> chooseImportFile;
    std::function<std::optional<std::filesystem::path>(QWidget* parent, const QString& proposedName)> chooseExportFile;
    std::function<void(QWidget* parent, const QString& title, const QString& message)> alert;
};

// The prompts in use: the system's file panels and a warning box until replaced.
ModalPrompts& prompts();

// How the import reads the chosen file, and how long a read goes unseen before the sheet that says
// it is being read opens. Tests read through a function of their own and open the sheet at once.
struct ImportReading {
    KeywordFileReader::ReadText readText;
    std::chrono::milliseconds sheetDelay;
};

// The reading in use: the file itself, and a sheet after half a second, until replaced.
ImportReading& importReading();

// The keyword screen's sheets: suggestions, picker, copy to another store, import (file, preview) and export.
KeywordsView::Sheets keywordSheets(AppEnvironment& env);
// Moves the temporary app's keywords to a real app; the window clears the request when it closes.
QDialog* makeMigrationSheet(AppEnvironment& env, const MigrationSource& source, QWidget* parent);
// The App Store search panel over the environment's search model, opened for the window's
// storefront, the selected app's platform and the apps the library tracks.
QDialog* makeAppSearchPanel(AppEnvironment& env, QWidget* parent);
// The competitor screen, following the library's competitors and the window's selection.
QWidget* makeCompetitorView(AppEnvironment& env, QWidget* parent);

} // namespace HostedSheets

}
