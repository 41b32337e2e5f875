#pragma once

#include <QColor>
#include <QPixmap>
#include <QRectF>
#include <QString>

class QPainter;

namespace palvenor {

// Symbols by the names the views use, drawn from the icons bundled through the program's symbol
// table (kit/ui/resources/symbols.txt), tinted with one colour.
namespace PalvenorSymbols {

bool contains(const QString& name);
// The symbol at size × size logical pixels in the colour; a null pixmap for an unknown name.
QPixmap pixmap(const QString& name, double size, const QColor& color, qreal devicePixelRatio = 1);
// Draws the symbol centred in the rectangle, as large as fits.
void paint(QPainter& painter, const QString& name, const QRectF& target, const QColor& color);

} // namespace PalvenorSymbols

} // namespace palvenor
