/*
 * Plays two D-Bus services by claiming their well-known names on named session bus connections. A
 * start method opens the connection and keeps its name, later calls find the connection again by
 * that name, and the destructors give up the service name and disconnect.
 */
#include "NotificationServiceStandIn.hpp"

#include <QDBusMessage>

namespace kestravo::testing {

namespace {

// A connection with its own name is separate from the shared session bus connection, so calls from
// the code under test travel over the bus.
QDBusConnection sessionConnection(const QString& name) {
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
}

}

bool hasPrivateSessionBus() { return qEnvironmentVariableIsSet("KESTRAVO_SESSION_BUS_TEST"); }

// The name is stored before anything can fail, so the destructor also cleans up after a partial
// start. The object is registered before the service name, so a client that sees the name can
// already call it.
bool NotificationServiceStandIn::start(QStringList capabilities) {
    capabilities_ = std::move(capabilities);
    connectionName_ = QStringLiteral("notification-stand-in");
    QDBusConnection bus = sessionConnection(connectionName_);
    return bus.isConnected() &&
           bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                              QDBusConnection::ExportAllSlots) &&
           bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
}

NotificationServiceStandIn::~NotificationServiceStandIn() {
    if (connectionName_.isEmpty()) return;
    QDBusConnection bus(connectionName_);
    bus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    QDBusConnection::disconnectFromBus(connectionName_);
}

QStringList NotificationServiceStandIn::GetCapabilities() { return capabilities_; }

// A replacement keeps the id it was given, and new notifications count up from 1 because 0 means
// nothing is replaced. Two new ones get 1 and 2; replacing 1 returns 1 and leaves the counter at
// 2.
uint NotificationServiceStandIn::Notify(const QString& appName, uint replacesId, const QString& icon,
                                        const QString& summary, const QString& body, const QStringList&,
                                        const QVariantMap& hints, int) {
    shown.push_back({appName, replacesId, icon, summary, body, hints});
    return replacesId != 0 ? replacesId : ++next_;
}

bool LogindStandIn::start() {
    connectionName_ = QStringLiteral("logind-stand-in");
    QDBusConnection bus = sessionConnection(connectionName_);
    return bus.isConnected() && bus.registerService(QStringLiteral("org.freedesktop.login1"));
}

LogindStandIn::~LogindStandIn() {
    if (connectionName_.isEmpty()) return;
    QDBusConnection(connectionName_).unregisterService(QStringLiteral("org.freedesktop.login1"));
    QDBusConnection::disconnectFromBus(connectionName_);
}

// Needs a successful start, since it looks the connection up by name. send does not wait for
// receivers, so they see the signal once their event loop runs.
void LogindStandIn::prepareForSleep(bool sleeping) const {
    QDBusMessage signal =
        QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                   QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"));
    signal << sleeping;
    QDBusConnection(connectionName_).send(signal);
}

}
