/*
 * Shows the preview's first rows as a flat, read-only table. The rows are copied into the base
 * class once, at construction, and data() turns the row at an index into text per column. The
 * store text is not kept with the row but asked of the preview each time, so a changed store
 * choice needs only a repaint signal and no new rows.
 */
#include "app/keywords/ImportPreviewTableModel.hpp"

#include "app/format/NoteText.hpp"
#include "app/keywords/ImportPreviewModel.hpp"

namespace kestravo {

namespace {

QString joinedTags(const std::vector<std::string>& tags) {
    QStringList names;
    for (const auto& tag : tags) names << QString::fromStdString(tag);
    return names.join(QStringLiteral(", "));
}

}

ImportPreviewTableModel::ImportPreviewTableModel(ImportPreviewModel& preview, QObject* parent)
    : RowTableModel(parent), preview_(preview) {
    // The rows are numbered by their place in the file; they never change.
    std::size_t position = 0;
    // Keys are positions, counting 0, 1, 2, so two rows with the same term still have different
    // keys.
    replaceRows(preview_.previewRows(), [&position](const CSVKeyword&) { return position++; });
    connect(&preview_, &ImportPreviewModel::changed, this, [this] {
        // Only the store column depends on the preview's choices, so only its cells are announced.
        // The guard matters for an empty preview, where rowCount() - 1 would be -1 and give an
        // invalid index.
        if (rowCount() > 0) Q_EMIT dataChanged(index(0, store), index(rowCount() - 1, store), {Qt::DisplayRole});
    });
}

// Table rows have no children, so a valid parent has no columns.
int ImportPreviewTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columnTotal; }

QVariant ImportPreviewTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    const CSVKeyword& item = rowAt(index);
    switch (index.column()) {
        case keyword: return QString::fromStdString(item.term.text());
        case store: return QString::fromStdString(preview_.storeShown(item));
        case tags: return joinedTags(item.tags);
        case notes: return QString::fromStdString(noteLine(item.notes.value_or("")));
        default: return {};
    }
}

QVariant ImportPreviewTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const titles[] = {"Keyword", "Store", "Tags", "Notes"};
    // The titles follow the order of the Column enum; a new column needs its title at the same
    // place. The range check keeps a foreign section from reading past the array.
    return section >= 0 && section < columnTotal ? QString::fromLatin1(titles[section]) : QVariant();
}

}
