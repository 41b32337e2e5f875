#pragma once

// Posts notifications to the desktop through the freedesktop notification service on the session
// bus. Without a service a post simply reports that it was not delivered.

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kestravo {

struct DesktopNotification {
    // A later notification with the same identifier replaces this one on screen.
    QString identifier;
    QString title;
    // Shown as the first line of the text, since the service has no subtitle.
    QString subtitle;
    QString body;
    bool playsSound = true;
};

class DesktopNotifier : public QObject {
    Q_OBJECT

public:
    explicit DesktopNotifier(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    // Whether a notification service is running or can be started: the stand-in for asking the
    // user's permission.
    bool isAvailable() const;

    // Posts without waiting; `done` runs on this thread with whether the service accepted it.
    void post(const DesktopNotification& notification, std::function<void(bool)> done = {});

private:
    void send(const DesktopNotification& notification, std::function<void(bool)> done);

    QDBusConnection bus_;
    // Whether the service reads markup in the text, asked once.
    std::optional<bool> readsMarkup_;
    QHash<QString, uint> shown_;
};

}
