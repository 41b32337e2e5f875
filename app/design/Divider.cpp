#include "app/design/Divider.hpp"

#include <QPainter>

#include "kit/ui/KitEnvironment.hpp"

namespace kestravo {

Divider::Divider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

void Divider::paintEvent(QPaintEvent*) {
    using namespace palvenor;
    QPainter(this).fillRect(rect(), systemColor(SystemColor::separator, KitEnvironment::of(this).dark()));
}

}
