#pragma once

#include <QStyledItemDelegate>

namespace kestravo {

// A coverage row: the covered or missed mark, the term, "Exact phrase" where the draft holds it
// as written, and trailing either the fields that cover it or the words it misses.
class OptimizerCoverageDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The height of every row.
    static int rowHeight();
};

}
