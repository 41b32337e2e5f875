#include "app/design/ElidedLineDelegate.hpp"

#include <QApplication>

#include "app/design/TextLines.hpp"

namespace kestravo {

void ElidedLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QStyle* style = item.widget ? item.widget->style() : QApplication::style();
    // A cell of text alone draws it in the cell less the style's margin on either side (the style's
    // own reckoning of that place lays the whole text out).
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, item.widget) + 1;
    item.text = elidedText(item.font, item.text, item.rect.width() - 2 * margin);
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
}

}
