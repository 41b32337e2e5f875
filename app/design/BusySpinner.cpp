/*
 * Draws a ring of fading spokes and turns it with a timer. Each tick moves step_ on by one spoke
 * and asks for a repaint, and painting derives the opacity of each spoke from step_. The timer
 * runs only from a show event to the next hide event, so a hidden spinner causes no ticks.
 */
#include "app/design/BusySpinner.hpp"

#include <QPainter>

#include <cmath>

#include "app/design/DesignKit.hpp"
#include "kit/ui/KitEnvironment.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

constexpr int kSpokes = 12;

}

BusySpinner::BusySpinner(double size, QWidget* parent) : QWidget(parent), size_(size) {
    hideFromAccessibility(this);
    // Whole-number division gives 83 ms, so twelve steps make one turn in about a second.
    timer_.setInterval(1000 / kSpokes);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // Read at each tick, so a change of the setting takes hold while the spinner is on screen.
        if (KitEnvironment::of(this).reduceMotion) return;
        step_ = (step_ + 1) % kSpokes;
        update();
    });
}

QSize BusySpinner::sizeHint() const { return QSize(int(std::ceil(size_)), int(std::ceil(size_))); }

void BusySpinner::showEvent(QShowEvent*) { timer_.start(); }

void BusySpinner::hideEvent(QHideEvent*) { timer_.stop(); }

void BusySpinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const KitEnvironment environment = KitEnvironment::of(this);
    const QColor color = systemColor(SystemColor::secondaryLabel, environment.dark());
    const double radius = std::min(width(), height()) / 2.0;
    painter.translate(width() / 2.0, height() / 2.0);
    QPen pen(color, std::max(1.5, radius / 4.5), Qt::SolidLine, Qt::RoundCap);
    for (int spoke = 0; spoke < kSpokes; ++spoke) {
        // The spoke at the current step is brightest; the ones behind it fade.
        const int behind = (step_ - spoke + kSpokes) % kSpokes;
        QColor faded = color;
        // With step_ at 2, spoke 2 keeps its full alpha, spoke 1 is one behind at about 0.93 of
        // it, and spoke 3 is eleven behind at about 0.22.
        faded.setAlphaF(color.alphaF() * (1.0 - behind / double(kSpokes) * 0.85));
        pen.setColor(faded);
        painter.setPen(pen);
        painter.drawLine(QPointF(0, -radius * 0.45), QPointF(0, -radius * 0.9));
        painter.rotate(360.0 / kSpokes);
    }
}

}
