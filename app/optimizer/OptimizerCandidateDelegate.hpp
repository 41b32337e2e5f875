#pragma once

#include <QStyledItemDelegate>

namespace kestravo {

// A candidate row: the tick, the coverage mark, the term and, trailing, its popularity ("≈" and
// the estimate) and difficulty where known.
class OptimizerCandidateDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}
