/*
 * Paints the application's window icon over the whole square, or a drawn tile with a window symbol
 * when there is none. The icon is looked up again at each paint, so a repaint picks up a changed
 * one.
 */
#include "kit/ui/PalvenorAppIcon.hpp"

#include "kit/ui/HazelSurfaces.hpp"
#include "kit/ui/Hazelmere.hpp"
#include "kit/ui/KitEnvironment.hpp"
#include "kit/ui/PalvenorSymbols.hpp"

#include <QApplication>
#include <QIcon>
#include <QPainter>

namespace palvenor {

PalvenorAppIcon::PalvenorAppIcon(int side, QWidget* parent) : QWidget(parent) { setFixedSize(side, side); }

void PalvenorAppIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull()) {
        // Asking at the device pixel ratio keeps the icon sharp on dense screens.
        painter.drawPixmap(rect(), icon.pixmap(size(), devicePixelRatioF()));
        return;
    }
    const KitEnvironment environment = KitEnvironment::of(this);
    // A side of 100 gives a tile of 80 with corners of 17.6 and a centred symbol of 40.
    const QRectF tile = QRectF(rect()).adjusted(width() * 0.1, height() * 0.1, -width() * 0.1, -height() * 0.1);
    painter.fillPath(roundedPath(tile, tile.width() * 0.22),
                     Hazelmere::fill(HazelFillRole::pressed, environment.dark(), environment.increasedContrast));
    const double glyph = tile.width() * 0.5;
    PalvenorSymbols::paint(painter, QStringLiteral("macwindow"),
                           QRectF(tile.center().x() - glyph / 2, tile.center().y() - glyph / 2, glyph, glyph),
                           systemColor(SystemColor::secondaryLabel, environment.dark()));
}

} // namespace palvenor
