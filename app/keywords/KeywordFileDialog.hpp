#pragma once

// The file panels of keyword import and export.

#include <QString>

#include <filesystem>
#include <optional>

class QWidget;

namespace kestravo::KeywordFileDialog {

// One comma-separated, plain or tab-separated text file; none when the user cancels.
std::optional<std::filesystem::path> chooseImportFile(QWidget* parent);
// Where to save a CSV file, proposing the name; none when the user cancels.
std::optional<std::filesystem::path> chooseExportFile(QWidget* parent, const QString& proposedName);

}
