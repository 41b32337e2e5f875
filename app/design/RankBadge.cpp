/*
 * Draws a search position as a glyph followed by a number, in a table cell or as a widget of its
 * own. RankBadgeLook::of makes every choice that depends on the position, and the rest only
 * measures and paints the look. rankBadgeWidth and paintRankBadge share the same helpers for glyph
 * width and number font, so a change to the spacing or the fonts must keep both in step.
 */
#include "app/design/RankBadge.hpp"

#include <QPainter>

#include <cmath>

#include "app/design/DesignKit.hpp"
#include "app/design/TextLines.hpp"
#include "kit/ui/PalvenorSymbols.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

constexpr double kSpacing = 4;
const QString kHash = QStringLiteral("#");

QFont numberFont(const RankBadgeLook& look, QFont font) {
    font.setWeight(look.semibold ? QFont::DemiBold : QFont::Normal);
    return font;
}

// The medal follows the callout style and not the badge's font, so a larger table font leaves it
// as it is. A line height of 20 gives a medal of 17.
double medalSize() { return QFontMetricsF(rampFont(PalvenorType::Style::callout)).height() * 0.85; }

double glyphWidth(const RankBadgeLook& look, const QFont& font) {
    return look.glyph == RankBadgeLook::Glyph::medal ? medalSize() : textWidth(font, kHash);
}

}

RankBadgeLook RankBadgeLook::of(std::optional<std::int64_t> position) {
    RankBadgeLook look;
    if (!position) {
        look.number = QStringLiteral(u"\u2013");
        look.numberColor = SystemColor::tertiaryLabel;
        look.help = QStringLiteral("Not in the top 200");
        return look;
    }
    const std::int64_t place = *position;
    look.number = QString::number(place);
    look.semibold = place <= 10;
    look.help = QStringLiteral("Ranks #") + look.number;
    // The range also guards the array below: place 1 reads index 0, yellow, and place 3 reads
    // index 2, orange.
    if (place >= 1 && place <= 3) {
        look.glyph = Glyph::medal;
        constexpr SystemColor medals[] = {SystemColor::yellow, SystemColor::gray, SystemColor::orange};
        look.glyphColor = medals[place - 1];
    }
    return look;
}

// The number is measured in its own weight, since a semibold figure can be wider than the same one
// in the plain font.
double rankBadgeWidth(const RankBadgeLook& look, const QFont& font) {
    return glyphWidth(look, font) + kSpacing + textWidth(numberFont(look, font), look.number);
}

void paintRankBadge(QPainter& painter, const QRectF& rect, const RankBadgeLook& look, const QFont& font,
                    const CellInk& ink) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = ink.environment().dark();
    const double glyph = glyphWidth(look, font);
    const QRectF glyphRect(rect.left(), rect.top(), glyph, rect.height());
    if (look.glyph == RankBadgeLook::Glyph::medal) {
        const double size = medalSize();
        // The medal takes its colour directly, while the hash and the number pass theirs through
        // ink.text.
        PalvenorSymbols::paint(painter, QStringLiteral("medal.fill"),
                               QRectF(rect.left(), rect.center().y() - size / 2, size, size),
                               systemColor(look.glyphColor, dark));
    } else {
        painter.setFont(font);
        painter.setPen(ink.text(systemColor(look.glyphColor, dark)));
        drawTextLine(painter, glyphRect, Qt::AlignLeft | Qt::AlignVCenter, kHash);
    }
    painter.setFont(numberFont(look, font));
    painter.setPen(ink.text(systemColor(look.numberColor, dark)));
    drawTextLine(painter,
                 QRectF(rect.left() + glyph + kSpacing, rect.top(), rect.width() - glyph - kSpacing, rect.height()),
                 Qt::AlignLeft | Qt::AlignVCenter, look.number);
    painter.restore();
}

RankBadge::RankBadge(std::optional<std::int64_t> position, QWidget* parent)
    : QWidget(parent), look_(RankBadgeLook::of(position)) {
    // Set before any layout asks for a size, because sizeHint and paintEvent both read font().
    setFont(rampFont(PalvenorType::Style::body, true));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setHelp(this, look_.help);
}

QSize RankBadge::sizeHint() const {
    // Rounded up, so that a width of 23.2 becomes 24 and the last digit is not cut.
    return {int(std::ceil(rankBadgeWidth(look_, font()))), int(std::ceil(QFontMetricsF(font()).height()))};
}

void RankBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintRankBadge(painter, rect(), look_, font(), KitEnvironment::of(this));
}

}
