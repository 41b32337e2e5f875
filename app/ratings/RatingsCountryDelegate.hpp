#pragma once

#include "app/design/RowDelegate.hpp"

namespace kestravo {

// The storefront table's figures: the compact count with its change (an arrow and the plain
// number, green up, red down), and the average with a green star.
class RatingsCountryDelegate : public RowDelegate {
    Q_OBJECT

public:
    using RowDelegate::RowDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}
