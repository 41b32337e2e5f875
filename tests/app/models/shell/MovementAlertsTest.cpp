#include "app/shell/MovementAlerts.hpp"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

#include "../platform/NotificationServiceStandIn.hpp"
#include "models/DayKey.hpp"
#include "store/RankRepository.hpp"
#include "store/TrackingRepository.hpp"
#include "support/FakeTime.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::waitUntil;

// An own app whose keywords moved between two days, settings in a private file, and the clock on
// 2025-03-10.
class MovementAlertsTest : public ::testing::Test {
protected:
    MovementAlertsTest() {
        db.write([](sql::Connection& c) {
            c.execute("INSERT INTO app (id, name, createdAt, isOwn) VALUES (1, 'Snap', '2025-01-01 00:00:00.000', 1)");
        });
        clock->set(*DayKey::date("2025-03-10"));
        defaults.write({{MovementAlerts::kEnabledKey, true}});
    }

    void moved(const std::string& term, std::optional<std::int64_t> from, std::optional<std::int64_t> to) const {
        const auto keywordId = TrackingRepository(db).track(AppID{1}, {term}, "us", clock->now()).at(0);
        RankRepository(db).upsert(
            {{AppID{1}, keywordId, "us", "2025-03-08", from}, {AppID{1}, keywordId, "us", "2025-03-09", to}});
    }

    // Runs one check to its end.
    void check() {
        QSignalSpy checked(&alerts, &MovementAlerts::checked);
        alerts.check();
        ASSERT_TRUE(waitUntil([&] { return checked.count() == 1; }));
    }

    QTemporaryDir folder;
    // Before the jobs, so that it goes once they have ended.
    DefaultsWriter defaults{UserDefaults(folder.filePath(QStringLiteral("Kestravo.conf"))), jobs};
    AppDatabase db = AppDatabase::inMemory();
    std::shared_ptr<testing::FakeClock> clock = std::make_shared<testing::FakeClock>();
    // Never the desktop's own service: outside the private bus a post reaches nobody.
    DesktopNotifier notifier{testing::hasPrivateSessionBus() ? QDBusConnection::sessionBus()
                                                             : QDBusConnection(QStringLiteral("no-such-bus"))};
    BackgroundJobs jobs;
    MovementAlerts alerts{db, defaults, notifier, jobs, clock};
};

TEST_F(MovementAlertsTest, NothingIsCheckedWhileTheAlertsAreOff) {
    defaults.write({{MovementAlerts::kEnabledKey, false}});
    moved("photo", 20, 2);
    check();
    EXPECT_FALSE(defaults.contains(MovementAlerts::kLastDayKey));
}

TEST_F(MovementAlertsTest, ADayWithoutMovementsIsCheckedAgainLater) {
    moved("photo", 20, 18);
    check();
    EXPECT_FALSE(defaults.contains(MovementAlerts::kLastDayKey));
    moved("video", 40, 12);
    check();
    EXPECT_EQ(defaults.string(MovementAlerts::kLastDayKey), QStringLiteral("2025-03-10"));
}

TEST_F(MovementAlertsTest, ThePostedNotificationAndOnePerDay) {
    if (!testing::hasPrivateSessionBus()) GTEST_SKIP() << "runs on a private session bus (ctest)";
    testing::NotificationServiceStandIn service;
    ASSERT_TRUE(service.start());
    defaults.write({{MovementAlerts::kThresholdKey, 0}}); // read as 5
    moved("one", 40, 12);
    moved("two", 3, 30);
    moved("three", 30, 10);
    moved("four", 10, 20);
    moved("five", 9, 2);
    check();
    ASSERT_TRUE(waitUntil([&] { return service.shown.size() == 1; }));
    const auto& shown = service.shown.front();
    EXPECT_EQ(shown.summary, QStringLiteral("Keyword rankings moved"));
    // The service's text: the counts, then the three largest moves.
    const QStringList lines = shown.body.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("3 up, 2 down by 5+ positions"));
    EXPECT_EQ(lines[1], QStringLiteral(u"one (Snap): #40 \u2192 #12"));
    EXPECT_EQ(lines[2], QStringLiteral(u"two (Snap): #3 \u2192 #30"));
    EXPECT_EQ(lines[3], QStringLiteral(u"three (Snap): #30 \u2192 #10"));

    check(); // a second pass the same day
    clock->advance(3600);
    check();
    testing::drainEvents();
    EXPECT_EQ(service.shown.size(), 1u);

    clock->advance(86400); // the next day: a new notification, not a replacement
    check();
    ASSERT_TRUE(waitUntil([&] { return service.shown.size() == 2; }));
    EXPECT_EQ(service.shown[1].replacesId, 0u);
}

}
}
