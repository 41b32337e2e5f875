#include "app/design/TextLines.hpp"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <memory>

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

namespace {

// QFontMetricsF shapes the whole of a text it elides: of a longer line only a beginning is elided.
constexpr qsizetype kLongLine = 256;

// The line's shortest beginning of whole characters, doubling in length, that is over twice the
// width (well past where the ellipsis goes); the whole line where none is.
QString beginningPast(const QFont& font, const QString& line, double width) {
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, line);
    for (qsizetype length = kLongLine; length < line.size(); length *= 2) {
        characters.setPosition(length);
        if (!characters.isAtBoundary()) characters.toNextBoundary();
        const QString beginning = line.left(characters.position());
        if (textWidth(font, beginning) > 2 * width) return beginning;
    }
    return line;
}

}

QString elidedText(const QFont& font, const QString& text, double width) {
    if (text.contains(kVariantSeparator)) return QFontMetricsF(font).elidedText(text, Qt::ElideRight, width);
    const QString line = text.size() > kLongLine ? beginningPast(font, text, width) : text;
    if (line.size() == text.size() && textWidth(font, text) <= width) return text;
    return QFontMetricsF(font).elidedText(line, Qt::ElideRight, width);
}

namespace {

// A few screens of rows.
constexpr qsizetype kLinesRemembered = 2'000;

// What QPainter::drawText lays out in more than one line, or as variants, or decorates.
bool isPlainLine(const QPainter& painter, const QString& text) {
    const QFont& font = painter.font();
    if (painter.layoutDirection() != Qt::LeftToRight || font.underline() || font.overline() || font.strikeOut() ||
        QFontMetricsF(font).leading() != 0)
        return false;
    for (const QChar c : text) {
        if (c == u'\n' || c == u'\r' || c == u'\t' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator ||
            c == kVariantSeparator)
            return false;
    }
    return true;
}

// The line as drawText lays it out for a left-to-right painter.
const QTextLayout& laidOut(const QFont& font, const QString& text) {
    thread_local QHash<Measured, std::shared_ptr<QTextLayout>> lines;
    Measured key{font, text};
    if (const auto found = lines.constFind(key); found != lines.cend()) return **found;
    if (lines.size() >= kLinesRemembered) lines.clear();
    auto layout = std::make_shared<QTextLayout>(text, font);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft);
    option.setWrapMode(QTextOption::ManualWrap);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    line.setLineWidth(0x01000000);
    line.setPosition(QPointF(0, 0));
    layout->endLayout();
    return **lines.insert(std::move(key), std::move(layout));
}

}

void drawTextLine(QPainter& painter, const QRectF& rect, Qt::Alignment alignment, const QString& text) {
    if (text.isEmpty()) return;
    if (!isPlainLine(painter, text)) return painter.drawText(rect, int(alignment), text);
    const QTextLine line = laidOut(painter.font(), text).lineAt(0);
    const double height = line.ascent() + line.descent();
    double x = rect.left();
    if (alignment & Qt::AlignRight) x = rect.right() - line.horizontalAdvance();
    if (alignment & Qt::AlignHCenter) x = rect.left() + (rect.width() - line.horizontalAdvance()) / 2;
    double y = rect.top();
    if (alignment & Qt::AlignBottom) y = rect.bottom() - height;
    if (alignment & Qt::AlignVCenter) y = rect.top() + (rect.height() - height) / 2;
    // Like drawText, it clips only a line that is larger than the rectangle.
    const bool clips = !rect.contains(QRectF(x, y, line.naturalTextWidth(), height));
    if (clips) {
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
    }
    line.draw(&painter, QPointF(x, y));
    if (clips) painter.restore();
}

}
