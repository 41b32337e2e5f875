#pragma once

#include <QAbstractListModel>

namespace kestravo {

class StorePickerModel;

// The picker's rows as a Qt list: the label text (flag, two blanks, name) for display and for
// assistive technology, and the rest of the row under its own roles.
class StorePickerListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { CodeRole = Qt::UserRole + 1, LanguagesRole, CountRole, CurrentRole };

    explicit StorePickerListModel(StorePickerModel& picker, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    StorePickerModel& picker_;
};

}
