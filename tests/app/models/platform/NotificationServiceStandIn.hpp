#pragma once

// Stand-ins for the desktop's D-Bus services, registered on a second connection to the test's
// private session bus: the notification service records what it is asked to show, and logind
// sends its sleep signal on demand.

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <vector>

namespace kestravo::testing {

struct ShownNotification {
    QString appName;
    uint replacesId = 0;
    QString appIcon;
    QString summary;
    QString body;
    QVariantMap hints;
};

class NotificationServiceStandIn : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // Registers the service; false when the bus has no session bus to offer.
    bool start(QStringList capabilities = {QStringLiteral("body")});
    ~NotificationServiceStandIn() override;

    std::vector<ShownNotification> shown;

public Q_SLOTS:
    QStringList GetCapabilities();
    uint Notify(const QString& appName, uint replacesId, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout);

private:
    QStringList capabilities_;
    uint next_ = 0;
    QString connectionName_;
};

// Emits logind's PrepareForSleep under its name.
class LogindStandIn {
public:
    bool start();
    ~LogindStandIn();
    void prepareForSleep(bool sleeping) const;

private:
    QString connectionName_;
};

// Whether the test runs inside its private session bus (see run_with_session_bus.sh).
bool hasPrivateSessionBus();

}
