#pragma once

// Text measured once per font: a table paints the same figures, labels and terms on every
// repaint, and shaping a text to measure it costs as much as drawing it.

#include <QFont>
#include <QString>

namespace kestravo {

// QFontMetricsF(font).horizontalAdvance(text), remembered (GUI thread).
double textWidth(const QFont& font, const QString& text);
// QFontMetricsF(font).elidedText(text, Qt::ElideRight, width); a text that fits is not shaped again.
QString elidedText(const QFont& font, const QString& text, double width);

}
