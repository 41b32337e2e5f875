#include "kit/ui/PalvenorNotificationProbe.hpp"

#include <QDBusMessage>

namespace palvenor::PalvenorNotificationProbe {

PalvenorOnboardingPermissionState state(const QDBusConnection& bus) {
    if (!bus.isConnected()) return PalvenorOnboardingPermissionState::unavailable;
    const QDBusMessage request =
        QDBusMessage::createMethodCall(service, path, service, QStringLiteral("GetServerInformation"));
    const QDBusMessage reply = bus.call(request, QDBus::Block, timeoutMilliseconds);
    return reply.type() == QDBusMessage::ReplyMessage ? PalvenorOnboardingPermissionState::granted
                                                      : PalvenorOnboardingPermissionState::unavailable;
}

PalvenorOnboardingPermission probed(PalvenorOnboardingPermission permission, const QDBusConnection& bus) {
    permission.state = state(bus);
    if (permission.state == PalvenorOnboardingPermissionState::unavailable) permission.detail = unavailableDetail;
    return permission;
}

} // namespace palvenor::PalvenorNotificationProbe
