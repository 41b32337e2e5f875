#include "app/design/TextWidth.hpp"

#include <QFontMetricsF>
#include <QHash>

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
