#pragma once

// Tells when the computer wakes from sleep, from logind's PrepareForSleep signal on the system
// bus. Without logind (or a system bus) it simply never reports anything.

#include <QDBusConnection>
#include <QObject>

namespace kestravo {

class SleepWatcher : public QObject {
    Q_OBJECT

public:
    explicit SleepWatcher(QDBusConnection bus = QDBusConnection::systemBus(), QObject* parent = nullptr);

    // Whether the signal could be subscribed to.
    bool isAvailable() const { return available_; }

Q_SIGNALS:
    void willSleep();
    void didWake();

private Q_SLOTS:
    void prepareForSleep(bool sleeping);

private:
    bool available_ = false;
};

}
