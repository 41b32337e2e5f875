/*
 * Decides what the rank cells say and paints them. The `of` functions turn optional numbers into
 * looks without needing a painter, and the paint functions draw a look into a rectangle with the
 * colours the ink gives. paintPositionCell draws the position itself and leaves the change to
 * paintChangeCell, in the room that remains to its right.
 */
#include "app/design/PositionCell.hpp"

#include <QFontMetricsF>
#include <QPainter>

#include <cstdlib>

#include "app/design/DesignKit.hpp"
#include "app/design/TextLines.hpp"
#include "kit/ui/PalvenorSymbols.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

// A minimum rather than a fixed width: short positions share one column, and a longer one pushes
// its change to the right.
constexpr double kPositionMinimum = 36;

QFont captionFont(bool semibold = false) {
    QFont font = rampFont(PalvenorType::Style::caption, true);
    if (semibold) font.setWeight(QFont::DemiBold);
    return font;
}

void paintText(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font, const QColor& color) {
    painter.setFont(font);
    painter.setPen(color);
    drawTextLine(painter, rect, Qt::AlignLeft | Qt::AlignVCenter, text);
}

}

ChangeCellLook ChangeCellLook::of(std::optional<std::int64_t> change) {
    ChangeCellLook look;
    // No change known and a change of zero look the same: a dash without arrow or help.
    if (!change || *change == 0) {
        look.text = QStringLiteral("\u2013");
        return look;
    }
    look.moved = true;
    look.up = *change > 0;
    // The arrow carries the sign, so a change of -3 reads as 3 beside a down arrow, with the help
    // "Down 3 positions".
    look.text = QString::number(std::llabs(*change));
    look.color = look.up ? CellColor::green : CellColor::red;
    look.help = (look.up ? QStringLiteral("Up ") : QStringLiteral("Down ")) + look.text + QStringLiteral(" positions");
    return look;
}

double changeCellWidth(const ChangeCellLook& look) {
    const QFont font = captionFont();
    // Space for the arrow and the gap of 1 after it counts only when there is an arrow to draw.
    return (look.moved ? QFontMetricsF(font).height() + 1 : 0) + textWidth(font, look.text);
}

void paintChangeCell(QPainter& painter, const QRectF& rect, const ChangeCellLook& look, const CellInk& ink) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The arrow reads as part of the figure, so both take the text shade.
    const KitEnvironment& environment = ink.environment();
    const QColor color = ink.text(textShade(cellColor(look.color, environment), environment.dark()));
    double x = rect.left();
    if (look.moved) {
        const double size = QFontMetricsF(captionFont(true)).height();
        PalvenorSymbols::paint(painter, look.up ? QStringLiteral("arrow.up") : QStringLiteral("arrow.down"),
                               QRectF(x, rect.center().y() - size / 2, size, size), color);
        x += size + 1;
    }
    paintText(painter, QRectF(x, rect.top(), rect.right() - x, rect.height()), look.text, captionFont(), color);
    painter.restore();
}

PositionCellLook PositionCellLook::of(std::optional<std::int64_t> position, std::optional<std::int64_t> change) {
    PositionCellLook look;
    if (position) {
        look.text = QStringLiteral("#%1").arg(*position);
        // The first ten places stand out: #10 is semibold, #11 is not.
        look.semibold = *position >= 1 && *position <= 10;
    } else {
        look.text = QStringLiteral("200+");
        look.color = CellColor::tertiary;
        look.help = QStringLiteral("Not in the top 200 results");
    }
    // A change of zero still gets its dash here; only a missing change leaves the part out. It
    // does not depend on the position, so "200+" can carry a change too.
    if (change) look.change = ChangeCellLook::of(change);
    return look;
}

void paintPositionCell(QPainter& painter, const QRectF& rect, const PositionCellLook& look, const QFont& font,
                       const CellInk& ink) {
    painter.save();
    QFont text = font;
    if (look.semibold) text.setWeight(QFont::DemiBold);
    // Measured with the weight it is drawn in. A text 20 wide still takes 36, so the change starts
    // 44 from the left edge; a text 50 wide moves it to 58.
    const double width = std::max(kPositionMinimum, textWidth(text, look.text));
    paintText(painter, QRectF(rect.left(), rect.top(), width, rect.height()), look.text, text, ink.text(look.color));
    if (look.change) {
        paintChangeCell(painter, QRectF(rect.left() + width + 8, rect.top(), rect.width() - width - 8, rect.height()),
                        *look.change, ink);
    }
    painter.restore();
}

void PendingCell::paint(QPainter& painter, const QRectF& rect, const QFont& font, const CellInk& ink) {
    painter.save();
    paintText(painter, rect, text, font, ink.text(CellColor::quaternary));
    painter.restore();
}

}
