#pragma once

#include "kit/ui/PalvenorOnboardingModel.hpp"

#include <QDBusConnection>

namespace palvenor {

// Desktop notifications can be shown when a notification service answers on the session bus;
// there is no permission to ask for, so the only states are granted and unavailable.
namespace PalvenorNotificationProbe {

inline const QString service = QStringLiteral("org.freedesktop.Notifications");
inline const QString path = QStringLiteral("/org/freedesktop/Notifications");
// Long enough for a service the bus has to start; a probe blocks its caller for at most this.
inline constexpr int timeoutMilliseconds = 2000;

PalvenorOnboardingPermissionState state(const QDBusConnection& bus = QDBusConnection::sessionBus());

// The permission with its state probed now; when notifications are unavailable its detail says why.
PalvenorOnboardingPermission probed(PalvenorOnboardingPermission permission,
                                    const QDBusConnection& bus = QDBusConnection::sessionBus());

inline const QString unavailableDetail =
    QStringLiteral("No notification service is running on this desktop, so notifications can't be shown.");

} // namespace PalvenorNotificationProbe

} // namespace palvenor
