#pragma once

#include "app/design/RowDelegate.hpp"

namespace kestravo {

// A storefront row: the flag and name over its languages, the check mark of the current one, and
// the tracked count at the trailing end.
class StorePickerDelegate : public RowDelegate {
    Q_OBJECT

public:
    using RowDelegate::RowDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}
