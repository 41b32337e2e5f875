/*
 * Shows a figure under its title, shrinking the figure's font when the tile is narrow. FittedValue
 * works out its font and elision from the present width on each paint, so a resize needs no stored
 * state. StatTile builds its three lines once and then changes them in place through set.
 */
#include "app/design/StatTile.hpp"

#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/design/DesignKit.hpp"
#include "kit/ui/KitLabel.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

constexpr double kMinimumScale = 0.7;

}

FittedValue::FittedValue(const QString& text, const QFont& font, Paint color, QWidget* parent)
    : QWidget(parent), text_(text), font_(font), color_(std::move(color)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(text);
}

double FittedValue::scaleFor(double width) const {
    const double natural = QFontMetricsF(font_).horizontalAdvance(text_);
    // The second test keeps a text without width, such as an empty one, from being divided by. A
    // text 200 wide gets 0.8 in a width of 160, and 0.7 rather than 0.5 in a width of 100.
    if (natural <= width || natural <= 0) return 1;
    return std::max(kMinimumScale, width / natural);
}

void FittedValue::setText(const QString& text, Paint color) {
    text_ = text;
    color_ = std::move(color);
    setAccessibleName(text);
    // Both size hints are measured from the text, so the layout has to ask for them again.
    updateGeometry();
    update();
}

QFont FittedValue::fontFor(double width) const {
    QFont font = font_;
    // The font must be sized in points, as pointSizeF gives -1 for one sized in pixels.
    for (double scale = scaleFor(width);;) {
        font.setPointSizeF(font_.pointSizeF() * scale);
        // Glyphs don't scale exactly with the point size: shrink on until the text fits.
        const double advance = QFontMetricsF(font).horizontalAdvance(text_);
        if (advance <= width || scale <= kMinimumScale) return font;
        // The scale drops by at least 0.01 a pass and stops at 0.7, so the loop ends. If 0.8 gives
        // 164 in a width of 160, the next scale is the smaller of 0.79 and about 0.78.
        scale = std::max(kMinimumScale, std::min(scale - 0.01, scale * width / advance));
    }
}

QString FittedValue::shownText() const {
    return QFontMetricsF(fontFor(width())).elidedText(text_, Qt::ElideRight, width());
}

QSize FittedValue::sizeHint() const {
    const QFontMetricsF metrics(font_);
    // Rounded up, so that a text 99.3 wide asks for 100 and is not shrunk for a lost fraction.
    return {int(std::ceil(metrics.horizontalAdvance(text_))), int(std::ceil(metrics.height()))};
}

QSize FittedValue::minimumSizeHint() const {
    QFont smallest = font_;
    smallest.setPointSizeF(font_.pointSizeF() * kMinimumScale);
    // The height is that of the full-size font, so the row stays as high when the text shrinks.
    return {int(std::ceil(QFontMetricsF(smallest).horizontalAdvance(text_))), sizeHint().height()};
}

void FittedValue::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(fontFor(width()));
    painter.setPen(color_.resolve(KitEnvironment::of(this)));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}

StatTile::StatTile(const QString& title, const QString& value, std::optional<QString> detail, Paint tint,
                   QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 10, 14, 10);
    column->setSpacing(4);
    const Paint secondary = Paint::system(SystemColor::secondaryLabel);
    // One line each: a tile short of room elides its title and its detail, whose whole texts are
    // still read aloud.
    title_ = new KitLabel(title, rampFont(PalvenorType::Style::footnote), secondary, this);
    title_->setElideMode(Qt::ElideRight);
    column->addWidget(title_);
    value_ = new FittedValue(value, rampFont(PalvenorType::Style::title2, true), tint.asText(), this);
    column->addWidget(value_);
    detail_ = new KitLabel(detail.value_or(QString()), rampFont(PalvenorType::Style::footnote), secondary, this);
    detail_->setElideMode(Qt::ElideRight);
    // Without a detail the label is hidden and takes no room, but it still exists, so that set can
    // show it later. An empty string counts as a detail and keeps its line.
    detail_->setVisible(detail.has_value());
    column->addWidget(detail_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAccessibleName(title + QStringLiteral(": ") + value);
    applyCardSurface(this);
}

void StatTile::set(const QString& title, const QString& value, const std::optional<QString>& detail, Paint tint) {
    title_->setText(title);
    value_->setText(value, tint.asText());
    detail_->setText(detail.value_or(QString()));
    detail_->setVisible(detail.has_value());
    // The tile's accessible name is a copy of title and value, such as "Rank: 12", and would go
    // stale if it were not set again here.
    setAccessibleName(title + QStringLiteral(": ") + value);
}

}
