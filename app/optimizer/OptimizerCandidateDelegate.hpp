#pragma once

#include "app/design/RowDelegate.hpp"

namespace kestravo {

// A candidate row: the tick, the coverage mark, the term and, trailing, its popularity ("≈" and
// the estimate) and difficulty where known.
class OptimizerCandidateDelegate : public RowDelegate {
    Q_OBJECT

public:
    using RowDelegate::RowDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}
