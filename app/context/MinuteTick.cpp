#include "app/context/MinuteTick.hpp"

namespace kestravo {

MinuteTick::MinuteTick(QObject* parent) : QObject(parent) {
    // A relative time is said to the minute at best: a beat a second late changes nothing.
    timer_.setTimerType(Qt::VeryCoarseTimer);
    timer_.setInterval(kIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &MinuteTick::tick);
    timer_.start();
}

}
