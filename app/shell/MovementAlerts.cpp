/*
 * Decides from the settings whether a movement notification is due, reads the movements in a
 * background job and passes them to notify, which marks the day and posts. Each outcome, a failed
 * read included, ends in checked, unless this object is gone before the post reports back.
 */
#include "app/shell/MovementAlerts.hpp"

#include <QPointer>

#include "app/format/MovementText.hpp"
#include "engine/MovementService.hpp"
#include "models/DayKey.hpp"

namespace kestravo {

MovementAlerts::MovementAlerts(AppDatabase database, DefaultsWriter& defaults, DesktopNotifier& notifier,
                               BackgroundJobs& jobs, std::shared_ptr<const NowProvider> now, QObject* parent)
    : QObject(parent),
      database_(std::move(database)),
      defaults_(defaults),
      notifier_(notifier),
      jobs_(jobs),
      now_(std::move(now)) {}

void MovementAlerts::check() {
    const QString today = QString::fromStdString(DayKey::from(now_->now()));
    if (!defaults_.boolValue(kEnabledKey) || defaults_.string(kLastDayKey) == today) {
        Q_EMIT checked();
        return;
    }
    const std::int64_t threshold = movementThreshold(defaults_.integer(kThresholdKey));
    // The job captures copies of the database and the threshold, not this, so the read touches no
    // member. The day travels along, so a check begun before midnight records the day it began.
    jobs_.run(
        this, [database = database_, threshold] { return MovementService(database).movements(threshold); },
        [this, today](const std::vector<RankMovement>& movements) { notify(movements, today); },
        [this](const std::exception_ptr&) { Q_EMIT checked(); });
}

void MovementAlerts::notify(const std::vector<RankMovement>& movements, const QString& today) {
    if (movements.empty()) {
        Q_EMIT checked();
        return;
    }
    // Recorded before posting: a post that fails is not tried again that day.
    defaults_.set(kLastDayKey, today);
    const auto text = movementNotificationText(movements, movementThreshold(defaults_.integer(kThresholdKey)));
    DesktopNotification notification{QStringLiteral("movements-") + today, QString::fromStdString(text.title),
                                     QString::fromStdString(text.subtitle), QString::fromStdString(text.body)};
    // The post may report back after this object is destroyed; the QPointer is null then and the
    // signal is skipped.
    notifier_.post(notification, [self = QPointer(this)](bool) {
        if (self) Q_EMIT self->checked();
    });
}

}
