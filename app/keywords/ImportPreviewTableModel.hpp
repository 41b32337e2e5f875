#pragma once

#include "app/pickers/RowTableModel.hpp"
#include "models/KeywordCSV.hpp"

namespace kestravo {

class ImportPreviewModel;

// The first rows of the file as a table: keyword, the store it goes to, tags and notes. The
// store column follows the preview's choice of store.
class ImportPreviewTableModel : public RowTableModel<CSVKeyword> {
    Q_OBJECT

public:
    enum Column { keyword, store, tags, notes, columnTotal };

    explicit ImportPreviewTableModel(ImportPreviewModel& preview, QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    ImportPreviewModel& preview_;
};

}
