/*
 * Registers an object and a well-known name on a message bus and turns each incoming Activate call
 * into a Qt signal. serve() claims both and the destructor gives them back, but only if the claim
 * succeeded. activateRunningCopy() is the calling side and needs no instance.
 */
#include "app/platform/AppActivation.hpp"

#include <QDBusMessage>

namespace kestravo {

namespace {

const QString kInterface = QStringLiteral("org.freedesktop.Application");
// A running copy answers at once; a hung one must not keep the new start waiting long.
constexpr int kAnswerTimeoutMilliseconds = 5000;

}

AppActivation::AppActivation(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(std::move(bus)) {}

AppActivation::~AppActivation() {
    if (!serving_) return;
    bus_.unregisterService(kServiceName);
    bus_.unregisterObject(kObjectPath);
}

bool AppActivation::serve() {
    if (serving_) return true;
    // The object goes up before the name, so a caller that finds the name also finds something
    // there to answer it.
    if (!bus_.isConnected() || !bus_.registerObject(kObjectPath, this, QDBusConnection::ExportScriptableSlots)) {
        return false;
    }
    if (!bus_.registerService(kServiceName)) {
        bus_.unregisterObject(kObjectPath);
        return false;
    }
    serving_ = true;
    return true;
}

bool AppActivation::activateRunningCopy(QDBusConnection bus) {
    if (!bus.isConnected()) return false;
    QDBusMessage request = QDBusMessage::createMethodCall(kServiceName, kObjectPath, kInterface, QStringLiteral("Activate"));
    request << QVariantMap();
    // An error or a timeout gives another message type, so both count as no answer.
    return bus.call(request, QDBus::BlockWithGui, kAnswerTimeoutMilliseconds).type() == QDBusMessage::ReplyMessage;
}

void AppActivation::Activate(const QVariantMap&) { Q_EMIT activationRequested(); }

}
