/*
 * Lays one widget out with an inset on each side and paints a rounded fill and a border behind it.
 * The focus ring setup and both paint steps take the same corner radius, so a change to it moves
 * them together.
 */
#include "app/design/FieldBed.hpp"

#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

#include "app/design/DesignKit.hpp"
#include "kit/ui/HazelSurfaces.hpp"
#include "kit/ui/StockFocusRings.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

constexpr double kRadius = 14;

}

FieldBed::FieldBed(QWidget* content, double horizontal, double vertical, QWidget* parent)
    : QWidget(parent), content_(content) {
    auto* layout = new QHBoxLayout(this);
    // Layout margins are whole numbers, so a fractional inset is rounded: 7.5 becomes 8.
    const int h = int(std::lround(horizontal));
    const int v = int(std::lround(vertical));
    layout->setContentsMargins(h, v, h, v);
    layout->addWidget(content);
    // The bed is the field's background.
    QPalette palette = content->palette();
    // With an opaque base the content would cover the painted fill with a rectangle of its own.
    palette.setColor(QPalette::Base, Qt::transparent);
    content->setPalette(palette);
    StockFocusRings::setBed(this, kRadius);
}

void FieldBed::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const KitEnvironment environment = KitEnvironment::of(this);
    const QRectF shape = rect();
    painter.fillPath(roundedPath(shape, kRadius), neutralFill(environment));
    paintInnerBorder(painter, shape, kRadius, systemColor(SystemColor::separator, environment.dark()),
                     environment.increasedContrast ? 1.0 : 0.5);
}

}
