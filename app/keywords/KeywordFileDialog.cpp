/*
 * Opens Qt's file dialogs for import and export and blocks until the user has answered. Both
 * functions pass their answer through chosen().
 */
#include "app/keywords/KeywordFileDialog.hpp"

#include <QFileDialog>

namespace kestravo::KeywordFileDialog {

namespace {

std::optional<std::filesystem::path> chosen(const QString& file) {
    // Qt reports a cancelled dialog as an empty file name.
    if (file.isEmpty()) return std::nullopt;
    return std::filesystem::path(file.toStdString());
}

}

std::optional<std::filesystem::path> chooseImportFile(QWidget* parent) {
    // The filters are separated by ";;"; the first one, which Qt preselects, covers all the
    // accepted extensions together.
    return chosen(QFileDialog::getOpenFileName(
        parent, QStringLiteral(u"Import Keywords\u2026"), QString(),
        QStringLiteral("Keyword files (*.csv *.txt *.tsv *.tab);;Comma-separated text (*.csv);;Plain text "
                       "(*.txt);;Tab-separated text (*.tsv *.tab)")));
}

std::optional<std::filesystem::path> chooseExportFile(QWidget* parent, const QString& proposedName) {
    return chosen(QFileDialog::getSaveFileName(parent, QStringLiteral(u"Export Keywords\u2026"), proposedName,
                                               QStringLiteral("Comma-separated text (*.csv)")));
}

}
