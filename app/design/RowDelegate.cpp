#include "app/design/RowDelegate.hpp"

#include <QApplication>
#include <QStyle>
#include <QWidget>

namespace kestravo {

QStyleOptionViewItem RowDelegate::paintRowBackground(QPainter* painter, const QStyleOptionViewItem& option,
                                                     const QModelIndex& index) const {
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    const QWidget* widget = option.widget;
    (widget ? widget->style() : QApplication::style())
        ->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
    return background;
}

}
