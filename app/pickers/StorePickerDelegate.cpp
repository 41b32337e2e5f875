/*
 * Paints a storefront row from the list model's roles and gives the row its height. Space is
 * handed out from the trailing end: the count takes its width first, the check mark of the current
 * row reserves its own, and the name and languages are elided to what remains. sizeHint and paint
 * must agree on the fonts, the padding and the gap of 1 between the two lines, or the text would
 * no longer fit its row.
 */
#include "app/pickers/StorePickerDelegate.hpp"

#include <QPainter>

#include <cmath>

#include "app/design/CellInk.hpp"
#include "app/design/DesignKit.hpp"
#include "app/pickers/StorePickerListModel.hpp"
#include "kit/ui/PalvenorSymbols.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

constexpr int kPadding = 8;

QFont nameFont() { return rampFont(PalvenorType::Style::body); }
QFont languagesFont() { return rampFont(PalvenorType::Style::caption); }
QFont countFont() { return rampFont(PalvenorType::Style::body, true); }

}

QSize StorePickerDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // With line heights of 16.5 and 12.3 the text needs 29.8, rounded up to 30 so that it is not
    // cut off, and the padding makes the row 46 high.
    const double height = QFontMetricsF(nameFont()).height() + 1 + QFontMetricsF(languagesFont()).height();
    return {option.rect.width(), int(std::ceil(height)) + 2 * kPadding};
}

void StorePickerDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    paintRowBackground(painter, option, index);

    const CellInk ink = CellInk::of(option);
    const QRectF area = QRectF(option.rect).adjusted(kPadding + 4, kPadding, -kPadding - 4, -kPadding);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    double trailing = area.right();
    const auto count = index.data(StorePickerListModel::CountRole).toLongLong();
    // A count of 0 draws nothing and takes no width, so the text may then run to the end of the
    // area.
    if (count > 0) {
        const QString text = QString::number(count);
        painter->setFont(countFont());
        painter->setPen(ink.text(CellColor::secondary));
        painter->drawText(area, Qt::AlignRight | Qt::AlignVCenter, text);
        trailing -= QFontMetricsF(countFont()).horizontalAdvance(text) + 12;
    }

    const QFontMetricsF nameMetrics(nameFont());
    const QString name = index.data(Qt::DisplayRole).toString();
    const bool current = index.data(StorePickerListModel::CurrentRole).toBool();
    const double checkSize = nameMetrics.height() * 0.8;
    // In a row 380 wide the area runs from 12 to 368. A count 16 wide moves trailing to 340, which
    // leaves 328 for text; a check mark of 14 with its gap of 6 brings that to 308. The lower
    // bound of 0 keeps a very narrow row from giving a negative width.
    const double textWidth = std::max(0.0, trailing - area.left() - (current ? checkSize + 6 : 0));
    const QString shownName = nameMetrics.elidedText(name, Qt::ElideRight, textWidth);
    const QRectF nameRect(area.left(), area.top(), textWidth, nameMetrics.height());
    painter->setFont(nameFont());
    painter->setPen(ink.text(CellColor::primary));
    painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter, shownName);

    const QFontMetricsF languageMetrics(languagesFont());
    const QString languages = index.data(StorePickerListModel::LanguagesRole).toString();
    const QString shownLanguages = languageMetrics.elidedText(languages, Qt::ElideRight, textWidth);
    painter->setFont(languagesFont());
    painter->setPen(ink.text(CellColor::tertiary));
    painter->drawText(QRectF(area.left(), nameRect.bottom() + 1, textWidth, languageMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, shownLanguages);

    if (current) {
        // The mark follows the longer of the two lines as shown, so it is measured after eliding.
        // Text elided to textWidth leaves the reserved space free, and the mark does not run into
        // the count.
        const double textEnd = area.left() + std::max(nameMetrics.horizontalAdvance(shownName),
                                                      languageMetrics.horizontalAdvance(shownLanguages));
        PalvenorSymbols::paint(*painter, QStringLiteral("checkmark"),
                               QRectF(textEnd + 6, area.center().y() - checkSize / 2, checkSize, checkSize),
                               ink.accent());
    }
    painter->restore();
}

}
