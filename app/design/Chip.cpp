/*
 * Draws a short text on a capsule, either into a rectangle of a caller's painter or as a widget
 * that goes through the same function. Measuring and painting share one font and one horizontal
 * padding, so a rectangle of the measured size holds the text, and a narrower one gets it elided.
 * The colours come from ChipColors::of, where the ink decides between a filled and an outlined
 * capsule.
 */
#include "app/design/Chip.hpp"

#include <QPainter>

#include <cmath>

#include "app/design/DesignKit.hpp"
#include "app/design/TextLines.hpp"
#include "kit/ui/HazelSurfaces.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

constexpr double kHorizontalPadding = 7;
constexpr double kVerticalPadding = 2;

QFont chipFont() { return rampFont(PalvenorType::Style::caption); }

}

QColor chipBackground(const QColor& tint, const KitEnvironment& environment) {
    // The tint has to be resolved for this same environment, or a secondary tint may not match
    // here and would get the faint tinted fill.
    if (tint == systemColor(SystemColor::secondary, environment.dark())) return neutralFill(environment);
    return withOpacity(tint, environment.increasedContrast ? 0.24 : 0.14);
}

ChipColors ChipColors::of(const QColor& tint, const CellInk& ink) {
    if (ink.onSelection()) return {Qt::transparent, ink.text(tint), withOpacity(ink.text(tint), 0.6)};
    const KitEnvironment& environment = ink.environment();
    const bool dark = environment.dark();
    const QColor fill = chipBackground(tint, environment);
    // The tint's text shade, darker still where the chip's own fill over the window lies under it.
    const QColor window = systemColor(SystemColor::windowBackground, dark);
    // The text is judged against the fill laid over the window background, because the faint fill
    // alone is not the colour that ends up behind it.
    return {fill, readableOn(textShade(tint, dark), composited(fill, window)), std::nullopt};
}

QSizeF chipSize(const QString& text) {
    const QFont font = chipFont();
    return {textWidth(font, text) + 2 * kHorizontalPadding, QFontMetricsF(font).height() + 2 * kVerticalPadding};
}

void paintChip(QPainter& painter, const QRectF& rect, const QString& text, const QColor& tint, const CellInk& ink) {
    const ChipColors colors = ChipColors::of(tint, ink);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = rect.height() / 2;
    painter.fillPath(roundedPath(rect, radius), colors.fill);
    if (colors.outline) paintInnerBorder(painter, rect, radius, *colors.outline, 1);
    const QFont font = chipFont();
    painter.setFont(font);
    painter.setPen(colors.text);
    const QRectF inner = rect.adjusted(kHorizontalPadding, 0, -kHorizontalPadding, 0);
    drawTextLine(painter, inner, Qt::AlignCenter, elidedText(font, text, inner.width()));
    painter.restore();
}

Chip::Chip(const QString& text, Paint tint, QWidget* parent) : QWidget(parent), text_(text), tint_(std::move(tint)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

// toSize rounds to the nearest whole number, so 44.4 becomes 44; the added pixel keeps the widget
// from coming out narrower than its text, which would elide it.
QSize Chip::sizeHint() const { return chipSize(text_).toSize() + QSize(1, 1); }

void Chip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const KitEnvironment environment = KitEnvironment::of(this);
    // The environment converts to a plain row's CellInk, so the widget never takes the selection
    // look.
    paintChip(painter, rect(), text_, tint_.resolve(environment), environment);
}

}
