#pragma once

// Lines of text shaped once per font: a table paints the same figures, labels and terms on every
// repaint, and shaping a text costs more than drawing its glyphs.

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace kestravo {

// QFontMetricsF(font).horizontalAdvance(text), remembered (GUI thread).
double textWidth(const QFont& font, const QString& text);
// QFontMetricsF(font).elidedText(text, Qt::ElideRight, width); a text that fits is not shaped again,
// and of a long one no more than the width can show.
QString elidedText(const QFont& font, const QString& text, double width);
// painter.drawText(rect, alignment, text) for a line of text, in the painter's font and pen.
void drawTextLine(QPainter& painter, const QRectF& rect, Qt::Alignment alignment, const QString& text);

}
