/*
 * Paints the table's cells by hand, except those of the country column, which the base delegate
 * draws. Each of the others gets the row background, its text, and then either a coloured change,
 * in the ratings column, or a green star. What follows the text is placed from the text's measured
 * width.
 */
#include "app/ratings/RatingsCountryDelegate.hpp"

#include <QPainter>

#include "app/design/CellInk.hpp"
#include "app/design/DesignKit.hpp"
#include "app/ratings/RatingsCountryTableModel.hpp"
#include "kit/ui/PalvenorSymbols.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

constexpr double kPadding = 6;
constexpr double kChangeGap = 6;
constexpr double kStarGap = 4;

}

void RatingsCountryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    if (index.column() == RatingsCountryTableModel::country) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The base class does not paint these cells, so the background has to be drawn here, before
    // the text that lies on it.
    paintRowBackground(painter, option, index);

    const CellInk ink = CellInk::of(option);
    const bool dark = ink.environment().dark();
    const QRectF area = QRectF(option.rect).adjusted(kPadding, 0, -kPadding, 0);
    const QFont figures = rampFont(PalvenorType::Style::body, true);
    const QString text = index.data().toString();
    // The view uses one painter for many cells; the matching restore keeps this font, pen and hint
    // from reaching the next one.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setFont(figures);
    painter->setPen(ink.text(CellColor::primary));
    painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, text);
    // For a cell starting at 100 with text 40 wide this is 146, so a change starts at 152 and a
    // star at 150.
    const double after = area.left() + QFontMetricsF(figures).horizontalAdvance(text);

    if (index.column() == RatingsCountryTableModel::ratings) {
        const QString change = index.data(RatingsCountryTableModel::ChangeRole).toString();
        if (!change.isEmpty()) {
            const bool up = index.data(RatingsCountryTableModel::ChangeUpRole).toBool();
            painter->setFont(rampFont(PalvenorType::Style::footnote, true));
            painter->setPen(ink.text(textShade(systemColor(up ? SystemColor::green : SystemColor::red, dark), dark)));
            // The width shrinks as the text grows, so the rectangle still ends at the right
            // padding.
            painter->drawText(QRectF(after + kChangeGap, area.top(), area.right() - after - kChangeGap, area.height()),
                              Qt::AlignLeft | Qt::AlignVCenter, change);
        }
    } else {
        // The star is sized from the footnote type: a line height of 15 gives a side of 12, set 6
        // above and 6 below the middle.
        const double star = QFontMetricsF(rampFont(PalvenorType::Style::footnote)).height() * 0.8;
        PalvenorSymbols::paint(*painter, QStringLiteral("star.fill"),
                               QRectF(after + kStarGap, area.center().y() - star / 2, star, star),
                               systemColor(SystemColor::green, dark));
    }
    painter->restore();
}

}
