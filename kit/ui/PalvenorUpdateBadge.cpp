/*
 * Draws a known symbol in black, cuts a round gap into its top-right corner and fills a smaller
 * dot inside the gap. The pixmap becomes a mask icon, so only its alpha counts and the gap is what
 * keeps the dot apart from the symbol. An unknown symbol or a null pixmap yields no image.
 */
#include "kit/ui/PalvenorUpdateBadge.hpp"

#include "kit/ui/PalvenorSymbols.hpp"

#include <QApplication>
#include <QFontInfo>
#include <QMenuBar>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace palvenor {

namespace {

// Added on every side of the dot: a 6-point dot clears a circle 8.5 points across.
constexpr double kRing = 1.25;

// The symbol's edge for the menu bar's font at its default size.
double symbolSize() {
    const double points = QFontInfo(QApplication::font("QMenuBar")).pointSizeF();
    // Points to pixels at 96 per inch: 10 pt gives 13.33, rounded to 13.
    return std::round(points * 96.0 / 72.0);
}

} // namespace

// Height 13 gives 4.68, rounded to 5; height 22 gives 8, clamped to 6.
double PalvenorUpdateBadge::dotDiameter(double height) { return std::clamp(std::round(height * 0.36), 5.0, 6.0); }

std::optional<PalvenorUpdateBadge::Image> PalvenorUpdateBadge::image(const QString& systemSymbolName,
                                                                     const QString& accessibilityDescription) {
    if (!PalvenorSymbols::contains(systemSymbolName)) return std::nullopt;
    const double size = symbolSize();
    QPixmap pixmap = PalvenorSymbols::pixmap(systemSymbolName, size, Qt::black);
    if (pixmap.isNull()) return std::nullopt;

    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(QPointF(0, 0), pixmap.deviceIndependentSize());
    const double d = dotDiameter(bounds.height());
    // Top right; the painter's y grows downwards.
    const QRectF dot(bounds.right() - d, bounds.top(), d, d);
    const QPainter::CompositionMode previous = painter.compositionMode();
    // Clear mode erases to transparency whatever the brush colour, so the same black brush then
    // fills the dot.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(dot.adjusted(-kRing, -kRing, kRing, kRing));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawEllipse(dot);
    painter.setCompositionMode(previous);
    painter.end();

    QIcon icon(pixmap);
    icon.setIsMask(true);
    return Image{icon, accessibilityDescription};
}

} // namespace palvenor
