#pragma once

#include <QStyledItemDelegate>

namespace kestravo {

// A delegate that paints its own cell contents over the row as the style draws it.
class RowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Draws the cell's background and selection without its text, and the kit's focus ring round the
    // current cell when the keyboard moved there; returns the option it drew.
    QStyleOptionViewItem paintRowBackground(QPainter* painter, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const;
};

}
