/*
 * Presents the picker's rows to a Qt view without copying them: rowCount and data read the picker
 * directly, and its rowsChanged signal resets the list. The picker is held by reference and must
 * outlive the model's use by a view.
 */
#include "app/pickers/StorePickerListModel.hpp"

#include "app/format/DisplayFormat.hpp"
#include "app/pickers/StorePickerModel.hpp"

namespace kestravo {

StorePickerListModel::StorePickerListModel(StorePickerModel& picker, QObject* parent)
    : QAbstractListModel(parent), picker_(picker) {
    // The list is short and every change may reorder it: a reset is the honest update.
    connect(&picker_, &StorePickerModel::rowsChanged, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

int StorePickerListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(picker_.rows().size());
}

QVariant StorePickerListModel::data(const QModelIndex& index, int role) const {
    // Rejects an index outside the current rows, such as one kept from before a search shortened
    // the list, before it is used as a subscript.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const StorePickerRow& row = picker_.rows()[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole: return QString::fromStdString(flagEmoji(row.country.code) + "  " + row.country.name);
        // Spoken text leaves out the flag and adds in words what the delegate paints, as in
        // "Germany, current, 2 tracked keywords".
        case Qt::AccessibleTextRole: {
            QString text = QString::fromStdString(row.country.name);
            if (row.isCurrent) text += QStringLiteral(", current");
            if (row.count > 0) text += QStringLiteral(", %1 tracked keywords").arg(row.count);
            return text;
        }
        case Qt::ToolTipRole:
            // An empty QVariant means no tooltip, so rows without keywords show none.
            return row.count > 0 ? QVariant(QStringLiteral("%1 tracked keywords").arg(row.count)) : QVariant();
        case CodeRole: return QString::fromStdString(row.country.code);
        case LanguagesRole: return QString::fromStdString(row.languages);
        case CountRole: return QVariant::fromValue<qlonglong>(row.count);
        case CurrentRole: return row.isCurrent;
        default: return {};
    }
}

}
