#pragma once

// The daily notification of how far the own apps' keywords moved: checked after every refresh
// pass, posted at most once per UTC day, and only when switched on in the settings.

#include <QObject>

#include <memory>
#include <vector>

#include "app/bridge/BackgroundJobs.hpp"
#include "app/context/DefaultsWriter.hpp"
#include "app/platform/DesktopNotifier.hpp"
#include "engine/MovementService.hpp"
#include "models/Clock.hpp"
#include "store/AppDatabase.hpp"

namespace kestravo {

class MovementAlerts : public QObject {
    Q_OBJECT

public:
    static inline const QString kEnabledKey = QStringLiteral("Kestravo.alerts.enabled");
    static inline const QString kThresholdKey = QStringLiteral("Kestravo.alerts.threshold");
    static inline const QString kLastDayKey = QStringLiteral("Kestravo.alerts.lastDay");

    // The movements are read on `jobs`; the notification goes through `notifier`. The settings
    // outlive the alerts.
    MovementAlerts(AppDatabase database, DefaultsWriter& defaults, DesktopNotifier& notifier, BackgroundJobs& jobs,
                   std::shared_ptr<const NowProvider> now, QObject* parent = nullptr);

    // Reads the movements and posts the day's notification when it is due. A day counts as done
    // once movements were found, whether or not the post succeeds; a day without movements is
    // checked again after the next pass.
    void check();

Q_SIGNALS:
    // The check has finished (for tests and the settings): posted or not.
    void checked();

private:
    void notify(const std::vector<RankMovement>& movements, const QString& today);

    AppDatabase database_;
    DefaultsWriter& defaults_;
    DesktopNotifier& notifier_;
    BackgroundJobs& jobs_;
    std::shared_ptr<const NowProvider> now_;
};

}
