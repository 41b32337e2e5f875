#pragma once

#include "kit/ui/PalvenorOnboardingModel.hpp"

#include <QDBusConnection>
#include <QObject>

#include <cstdint>
#include <optional>

namespace palvenor {

// Desktop notifications can be shown when a notification service answers on the session bus;
// there is no permission to ask for, so the only states are granted and unavailable.
//
// The bus is asked without waiting, so a slow or absent service never holds up the caller. For an
// onboarding row, the model's probe calls `ask()` and returns `probed(row)`, and `changed`
// refreshes the model's permissions; a row keeps its own state until the first answer.
class PalvenorNotificationProbe : public QObject {
    Q_OBJECT

public:
    static inline const QString service = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString path = QStringLiteral("/org/freedesktop/Notifications");
    // Long enough for a service the bus has to start.
    static constexpr int timeoutMilliseconds = 2000;
    static inline const QString unavailableDetail =
        QStringLiteral("No notification service is running on this desktop, so notifications can't be shown.");

    explicit PalvenorNotificationProbe(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    // The last answer; none before the first. Without a bus, unavailable from the start.
    std::optional<PalvenorOnboardingPermissionState> state() const { return state_; }

    // Asks the bus again; only the newest question's answer counts.
    void ask();

    // The permission with the last answer; as given before the first. When notifications are
    // unavailable its detail says why.
    PalvenorOnboardingPermission probed(PalvenorOnboardingPermission permission) const;

Q_SIGNALS:
    // An answer changed the state.
    void changed();

private:
    void answer(PalvenorOnboardingPermissionState state);

    QDBusConnection bus_;
    std::optional<PalvenorOnboardingPermissionState> state_;
    std::uint64_t question_ = 0;
};

} // namespace palvenor
