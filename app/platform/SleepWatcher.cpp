/*
 * Subscribes once, in the constructor, to logind's sleep signal and splits its boolean into two Qt
 * signals: true, sent before sleep, becomes willSleep, and false, sent after waking, becomes
 * didWake.
 */
#include "app/platform/SleepWatcher.hpp"

namespace kestravo {

SleepWatcher::SleepWatcher(QDBusConnection bus, QObject* parent) : QObject(parent) {
    available_ = bus.isConnected() &&
                 bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                             QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                             SLOT(prepareForSleep(bool)));
}

void SleepWatcher::prepareForSleep(bool sleeping) {
    if (sleeping) {
        Q_EMIT willSleep();
    } else {
        Q_EMIT didWake();
    }
}

}
