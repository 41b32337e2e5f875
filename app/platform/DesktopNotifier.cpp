/*
 * Sends notifications over the bus as asynchronous calls and reports each outcome through a
 * callback. post() first makes sure it is known whether the service reads markup, asking it if
 * need be, and then hands over to send(), which relies on that answer being there. send() builds
 * the text and remembers the id the service returns, which a later post with the same identifier
 * uses.
 */
#include "app/platform/DesktopNotifier.hpp"

#include "app/platform/DesktopEntry.hpp"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace kestravo {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

QDBusMessage call(const QString& method) { return QDBusMessage::createMethodCall(kService, kPath, kInterface, method); }

// Runs `then` with the finished call on this thread.
void whenFinished(QDBusConnection& bus, const QDBusMessage& message, QObject* context,
                  std::function<void(const QDBusPendingCall&)> then) {
    // The watcher is a child of context and the connection is bound to it, so destroying context
    // drops the callback too. The callbacks capture `this` and rely on that.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [then = std::move(then)](QDBusPendingCallWatcher* finished) {
                         then(*finished);
                         finished->deleteLater();
                     });
}

}

DesktopNotifier::DesktopNotifier(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(std::move(bus)) {}

bool DesktopNotifier::isAvailable() const {
    if (!bus_.isConnected()) return false;
    QDBusConnectionInterface* names = bus_.interface();
    if (!names) return false;
    // A service that is not running still counts when the bus can start it on demand.
    return names->isServiceRegistered(kService).value() || names->activatableServiceNames().value().contains(kService);
}

void DesktopNotifier::post(const DesktopNotification& notification, std::function<void(bool)> done) {
    if (!bus_.isConnected()) {
        if (done) done(false);
        return;
    }
    // Tests whether the answer is known, not what it is: a stored false also goes straight to
    // send().
    if (readsMarkup_) {
        send(notification, std::move(done));
        return;
    }
    whenFinished(bus_, call(QStringLiteral("GetCapabilities")), this,
                 [this, notification, done = std::move(done)](const QDBusPendingCall& finished) mutable {
                     // A failed query is stored as false, so it is not repeated for later posts.
                     const QDBusPendingReply<QStringList> capabilities = finished;
                     readsMarkup_ =
                         !capabilities.isError() && capabilities.value().contains(QStringLiteral("body-markup"));
                     send(notification, std::move(done));
                 });
}

void DesktopNotifier::send(const DesktopNotification& notification, std::function<void(bool)> done) {
    QString text = notification.subtitle;
    // Subtitle "A" and body "B" give two lines; without a subtitle the text is just "B", with no
    // empty line above it.
    if (!notification.body.isEmpty()) text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + notification.body;
    // Terms and app names are the user's text, never markup.
    if (*readsMarkup_) text = text.toHtmlEscaped();
    // The desktop files the notification under the program by its entry and shows its icon.
    QVariantMap hints{{QStringLiteral("desktop-entry"), DesktopEntry::id}};
    if (notification.playsSound) hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));

    QDBusMessage message = call(QStringLiteral("Notify"));
    // An identifier not posted before sends 0, which asks for a new notification; a stored id
    // replaces that one. The final -1 leaves the display time to the service.
    message << QStringLiteral("Kestravo") << shown_.value(notification.identifier, 0u) << DesktopEntry::id
            << notification.title << text << QStringList() << hints << -1;
    whenFinished(
        bus_, message, this,
        [this, identifier = notification.identifier, done = std::move(done)](const QDBusPendingCall& finished) {
            const QDBusPendingReply<uint> reply = finished;
            // A failed post keeps the id stored earlier, so the next one can still replace what is
            // on screen.
            if (!reply.isError()) shown_.insert(identifier, reply.value());
            if (done) done(!reply.isError());
        });
}

}
