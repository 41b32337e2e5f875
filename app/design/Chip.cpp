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
    if (tint == systemColor(SystemColor::secondary, environment.dark())) return neutralFill(environment);
    return withOpacity(tint, environment.increasedContrast ? 0.24 : 0.14);
}

namespace {

// The tint's text shade, darker still where the chip's own fill over the window lies under it.
QColor chipText(const QColor& tint, const KitEnvironment& environment) {
    const bool dark = environment.dark();
    const QColor window = systemColor(SystemColor::windowBackground, dark);
    return readableOn(textShade(tint, dark), composited(chipBackground(tint, environment), window));
}

}

QSizeF chipSize(const QString& text) {
    const QFont font = chipFont();
    return {textWidth(font, text) + 2 * kHorizontalPadding, QFontMetricsF(font).height() + 2 * kVerticalPadding};
}

void paintChip(QPainter& painter, const QRectF& rect, const QString& text, const QColor& tint,
               const KitEnvironment& environment) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(roundedPath(rect, rect.height() / 2), chipBackground(tint, environment));
    const QFont font = chipFont();
    painter.setFont(font);
    painter.setPen(chipText(tint, environment));
    const QRectF inner = rect.adjusted(kHorizontalPadding, 0, -kHorizontalPadding, 0);
    drawTextLine(painter, inner, Qt::AlignCenter, elidedText(font, text, inner.width()));
    painter.restore();
}

Chip::Chip(const QString& text, Paint tint, QWidget* parent) : QWidget(parent), text_(text), tint_(std::move(tint)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

QSize Chip::sizeHint() const { return chipSize(text_).toSize() + QSize(1, 1); }

void Chip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const KitEnvironment environment = KitEnvironment::of(this);
    paintChip(painter, rect(), text_, tint_.resolve(environment), environment);
}

}
