/*
 * Sends a small D-Bus call to the notification service and reads a reply as granted and an error,
 * a timeout included, as unavailable. The call is started by ask, its result arrives later in
 * answer, which stores it and emits changed, and probed copies the stored state into a row.
 */
#include "kit/ui/PalvenorNotificationProbe.hpp"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

namespace palvenor {

PalvenorNotificationProbe::PalvenorNotificationProbe(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus)) {
    if (!bus_.isConnected()) state_ = PalvenorOnboardingPermissionState::unavailable;
}

void PalvenorNotificationProbe::ask() {
    if (!bus_.isConnected()) return;
    const std::uint64_t question = ++question_;
    const QDBusMessage request =
        QDBusMessage::createMethodCall(service, path, service, QStringLiteral("GetServerInformation"));
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(request, timeoutMilliseconds), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, question](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        // With two questions in flight, numbered 1 and 2, the reply to 1 finds question_ at 2 and
        // is dropped, whichever comes first.
        if (question != question_) return;
        answer(finished->isError() ? PalvenorOnboardingPermissionState::unavailable
                                   : PalvenorOnboardingPermissionState::granted);
    });
}

void PalvenorNotificationProbe::answer(PalvenorOnboardingPermissionState state) {
    // Silence on an equal answer ends a cycle: changed refreshes the model, whose probe asks
    // again.
    if (state_ == state) return;
    state_ = state;
    emit changed();
}

PalvenorOnboardingPermission PalvenorNotificationProbe::probed(PalvenorOnboardingPermission permission) const {
    if (!state_) return permission;
    permission.state = *state_;
    if (permission.state == PalvenorOnboardingPermissionState::unavailable) permission.detail = unavailableDetail;
    return permission;
}

} // namespace palvenor
