/*
 * Fills a widget fixed at a height of 1 with the separator colour, looked up at each paint for the
 * current light or dark look.
 */
#include "app/design/Divider.hpp"

#include <QPainter>

#include "kit/ui/KitEnvironment.hpp"
#include "kit/ui/PalvenorColor.hpp"

namespace kestravo {

Divider::Divider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

void Divider::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(
        rect(), palvenor::systemColor(palvenor::SystemColor::separator, palvenor::KitEnvironment::of(this).dark()));
}

}
