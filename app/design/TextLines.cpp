#include "app/design/TextLines.hpp"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QStaticText>

namespace kestravo {

namespace {

// Enough for the terms of several screens of rows; past it the widths are measured afresh.
constexpr qsizetype kRemembered = 20'000;
// QFontMetricsF measures only up to it, and elides each variant it separates on its own.
constexpr QChar kVariantSeparator(0x9c);

struct Measured {
    QFont font;
    QString text;

    friend bool operator==(const Measured&, const Measured&) = default;
    friend size_t qHash(const Measured& key, size_t seed = 0) { return qHashMulti(seed, key.font, key.text); }
};

}

double textWidth(const QFont& font, const QString& text) {
    thread_local QHash<Measured, double> widths;
    Measured key{font, text};
    if (const auto found = widths.constFind(key); found != widths.cend()) return *found;
    if (widths.size() >= kRemembered) widths.clear();
    const double width = QFontMetricsF(font).horizontalAdvance(text);
    widths.insert(std::move(key), width);
    return width;
}

QString elidedText(const QFont& font, const QString& text, double width) {
    if (!text.contains(kVariantSeparator) && textWidth(font, text) <= width) return text;
    return QFontMetricsF(font).elidedText(text, Qt::ElideRight, width);
}

}

namespace kestravo {

namespace {

// What QPainter::drawText lays out as more than one line, or as variants.
bool isOneLine(const QString& text) {
    for (const QChar c : text) {
        if (c == u'\n' || c == u'\r' || c == u'\t' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator ||
            c == kVariantSeparator)
            return false;
    }
    return true;
}

const QStaticText& shaped(const QFont& font, const QString& text) {
    thread_local QHash<Measured, QStaticText> lines;
    Measured key{font, text};
    if (const auto found = lines.constFind(key); found != lines.cend()) return *found;
    if (lines.size() >= kRemembered) lines.clear();
    QStaticText line(text);
    line.setTextFormat(Qt::PlainText);
    line.prepare(QTransform(), font);
    return *lines.insert(std::move(key), std::move(line));
}

}

void drawTextLine(QPainter& painter, const QRectF& rect, Qt::Alignment alignment, const QString& text) {
    if (text.isEmpty()) return;
    if (!isOneLine(text)) return painter.drawText(rect, int(alignment), text);
    const QFont font = painter.font();
    const QFontMetricsF metrics(font);
    const double width = textWidth(font, text);
    const double height = metrics.ascent() + metrics.descent();
    double x = rect.left();
    if (alignment & Qt::AlignRight) x = rect.right() - width;
    if (alignment & Qt::AlignHCenter) x = rect.left() + (rect.width() - width) / 2;
    double y = rect.top();
    if (alignment & Qt::AlignBottom) y = rect.bottom() - height;
    if (alignment & Qt::AlignVCenter) y = rect.top() + (rect.height() - height) / 2;
    const QStaticText& line = shaped(font, text);
    // Like drawText, it clips only a line whose layout (with its last glyph's overhang) is larger
    // than the rectangle.
    const bool clips = !rect.contains(QRectF(x, y, line.size().width(), height));
    if (clips) {
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
    }
    painter.drawStaticText(QPointF(x, y), line);
    if (clips) painter.restore();
}

}
