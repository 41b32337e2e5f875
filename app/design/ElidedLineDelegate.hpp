#pragma once

#include <QStyledItemDelegate>

namespace kestravo {

// Draws a cell of text alone on one line as the style draws it, elided to the cell; of a long text
// no more is shaped than the cell can show.
class ElidedLineDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}
