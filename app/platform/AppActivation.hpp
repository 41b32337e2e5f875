#pragma once

// The program's name on the session bus, for one running copy per user: the copy that owns it
// answers the desktop's standard Activate call by bringing its window forward, and a later start
// asks it to do so instead of opening a second window.

#include "app/platform/DesktopEntry.hpp"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace kestravo {

class AppActivation : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    static inline const QString kServiceName = DesktopEntry::id;
    static inline const QString kObjectPath = QStringLiteral("/com/kestravo/Kestravo");

    explicit AppActivation(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);
    ~AppActivation() override;

    // Owns the name and answers Activate; false without a bus or when another copy owns it.
    bool serve();

    // Asks the copy that owns the name to come forward; false when none answered. Events are
    // handled while it waits.
    static bool activateRunningCopy(QDBusConnection bus = QDBusConnection::sessionBus());

public Q_SLOTS:
    Q_SCRIPTABLE void Activate(const QVariantMap& platformData);

Q_SIGNALS:
    void activationRequested();

private:
    QDBusConnection bus_;
    bool serving_ = false;
};

}
