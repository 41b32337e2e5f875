#include "app/design/RowDelegate.hpp"

#include <QApplication>
#include <QStyle>
#include <QWidget>

#include "kit/ui/HazelFocusRing.hpp"

namespace kestravo {

namespace {

constexpr double kFocusRingRadius = 4;

}

QStyleOptionViewItem RowDelegate::paintRowBackground(QPainter* painter, const QStyleOptionViewItem& option,
                                                     const QModelIndex& index) const {
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    // The style marks the current cell with a light film, which would dull the text drawn over the
    // selection; the kit's ring marks it instead, only when the keyboard moved there.
    background.state &= ~QStyle::State_HasFocus;
    const QWidget* widget = option.widget;
    (widget ? widget->style() : QApplication::style())
        ->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
    if (palvenor::showsFocusRing(option)) {
        palvenor::paintFocusRing(*painter, QRectF(option.rect), kFocusRingRadius, palvenor::KitEnvironment::of(widget));
    }
    return background;
}

}
