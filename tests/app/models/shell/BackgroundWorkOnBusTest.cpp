// The environment's background work against stand-ins of the desktop's services on a private
// session bus: the day's movement notification after a pass, and a pass when the computer wakes.

#include <gtest/gtest.h>

#include "../platform/NotificationServiceStandIn.hpp"
#include "app/AppEnvironmentHarness.hpp"
#include "app/shell/MovementAlerts.hpp"
#include "models/DayKey.hpp"
#include "store/RankRepository.hpp"
#include "store/TrackingRepository.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::waitUntil;

TEST(AppEnvironmentOnBus, APassEndsWithTheDaysNotificationAndWakingRunsAnother) {
    if (!testing::hasPrivateSessionBus()) GTEST_SKIP() << "runs on a private session bus (ctest)";
    testing::NotificationServiceStandIn notifications;
    ASSERT_TRUE(notifications.start());
    testing::LogindStandIn logind;
    ASSERT_TRUE(logind.start());

    testing::AppEnvironmentHarness harness;
    const auto& clock = harness.net.clock;
    clock->set(*DayKey::date("2025-03-10"));
    harness.container().apps().upsert(StoreApp{.id = AppID{1}, .name = "Snap"}, true, clock->now());
    const auto keyword = TrackingRepository(harness.database).track(AppID{1}, {"photo"}, "us", clock->now()).at(0);
    // From 40 on the 8th to 12 on the 9th is 28 places up, well above the default threshold of 5.
    RankRepository(harness.database)
        .upsert({{AppID{1}, keyword, "us", "2025-03-08", 40}, {AppID{1}, keyword, "us", "2025-03-09", 12}});
    harness.defaults.writeAtStartUp({{MovementAlerts::kEnabledKey, true}});

    AppEnvironmentSetup setup = harness.setup();
    setup.systemBus = QDBusConnection::sessionBus(); // where the stand-in logind speaks
    // Built here and not with harness.make(), because the setup has to be changed first.
    AppEnvironment env(harness.container(), setup);
    env.startBackgroundWork();
    ASSERT_TRUE(waitUntil([&] { return notifications.shown.size() == 1; }));
    EXPECT_EQ(notifications.shown[0].summary, QStringLiteral("Keyword rankings moved"));
    EXPECT_TRUE(notifications.shown[0].body.contains(QStringLiteral(u"photo (Snap): #40 \u2192 #12")));

    // The notification follows the end of a pass, so a time is recorded by now.
    const Date firstPass = *env.lastRefreshAt();
    // Without this hour the second pass would end at the same time as the first, and the wait
    // below could not tell them apart.
    clock->advance(3600);
    // logind sends the signal twice for one sleep: true before it and false after waking.
    logind.prepareForSleep(true);
    logind.prepareForSleep(false);
    ASSERT_TRUE(waitUntil([&] { return env.lastRefreshAt() != firstPass; }));
    EXPECT_EQ(notifications.shown.size(), 1u); // one a day
}

}
}
