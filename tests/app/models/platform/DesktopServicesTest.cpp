// The D-Bus stand-ins against services on a private session bus. Outside that bus (a plain test
// run) only the tests without a service run.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <optional>

#include "NotificationServiceStandIn.hpp"
#include "app/platform/DesktopNotifier.hpp"
#include "app/platform/SleepWatcher.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::waitUntil;

// A macro because GTEST_SKIP returns from the function it stands in; inside a helper function it
// would leave only the helper and the test would go on.
#define REQUIRE_SESSION_BUS() \
    if (!testing::hasPrivateSessionBus()) GTEST_SKIP() << "runs on a private session bus (ctest)"

TEST(DesktopNotifier, WithoutAServiceNothingIsDelivered) {
    DesktopNotifier notifier{QDBusConnection(QStringLiteral("no-such-bus"))};
    EXPECT_FALSE(notifier.isAvailable());
    // Starts empty, so a callback that never ran is told apart from one that reported false. It
    // has to run before post returns, as nothing waits here.
    std::optional<bool> delivered;
    notifier.post({QStringLiteral("id"), QStringLiteral("Title"), {}, {}}, [&](bool ok) { delivered = ok; });
    EXPECT_EQ(delivered, false);
}

TEST(SleepWatcher, WithoutABusItIsUnavailableAndQuiet) {
    SleepWatcher watcher{QDBusConnection(QStringLiteral("no-such-bus"))};
    EXPECT_FALSE(watcher.isAvailable());
}

TEST(DesktopNotifierOnBus, PostsTheTextAndReplacesANotificationOfTheSameIdentifier) {
    REQUIRE_SESSION_BUS();
    testing::NotificationServiceStandIn service;
    ASSERT_TRUE(service.start());
    DesktopNotifier notifier;
    EXPECT_TRUE(notifier.isAvailable());

    // Adding the bool counts successes only; a failed delivery would leave the total short and let
    // the wait run out.
    int delivered = 0;
    const DesktopNotification first{QStringLiteral("movements-2025-03-10"), QStringLiteral("Keyword rankings moved"),
                                    QStringLiteral("1 up, 0 down by 5+ positions"),
                                    QStringLiteral(u"photo & <video> (Snap): #9 \u2192 #2")};
    notifier.post(first, [&](bool ok) { delivered += ok; });
    // The first delivery must be complete before the same identifier is posted again, since the
    // replacement needs the number the service gave the first one.
    ASSERT_TRUE(waitUntil([&] { return delivered == 1; }));
    notifier.post({QStringLiteral("other"), QStringLiteral("Other"), {}, {}, false}, [&](bool ok) { delivered += ok; });
    notifier.post(first, [&](bool ok) { delivered += ok; });
    ASSERT_TRUE(waitUntil([&] { return delivered == 3; }));

    ASSERT_EQ(service.shown.size(), 3u);
    const auto& shown = service.shown.front();
    EXPECT_EQ(shown.appName, QStringLiteral("Kestravo"));
    // Named as the installed desktop entry and icon, so the desktop files them under the program.
    for (const auto& each : service.shown) {
        EXPECT_EQ(each.appIcon, QStringLiteral(KESTRAVO_APP_ID));
        EXPECT_EQ(each.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral(KESTRAVO_APP_ID));
    }
    EXPECT_EQ(shown.summary, QStringLiteral("Keyword rankings moved"));
    // The service reads no markup here, so the text goes as written.
    EXPECT_EQ(shown.body, QStringLiteral(u"1 up, 0 down by 5+ positions\nphoto & <video> (Snap): #9 \u2192 #2"));
    // In the notification protocol 0 asks for a new notification, and another number replaces the
    // one that has it.
    EXPECT_EQ(shown.replacesId, 0u);
    EXPECT_TRUE(shown.hints.contains(QStringLiteral("sound-name")));
    // The second post passed false as its last field, which leaves out the sound; the first relied
    // on the default.
    EXPECT_FALSE(service.shown[1].hints.contains(QStringLiteral("sound-name")));
    EXPECT_EQ(service.shown[2].replacesId, 1u);
}

TEST(DesktopNotifierOnBus, TextIsEscapedForAServiceThatReadsMarkup) {
    REQUIRE_SESSION_BUS();
    testing::NotificationServiceStandIn service;
    // The service announces "body-markup" here, and that is what switches the escaping on.
    ASSERT_TRUE(service.start({QStringLiteral("body"), QStringLiteral("body-markup")}));
    DesktopNotifier notifier;
    bool delivered = false;
    notifier.post({QStringLiteral("id"), QStringLiteral("Title"), {}, QStringLiteral("<b>Tom</b> & Jerry")},
                  [&](bool ok) { delivered = ok; });
    ASSERT_TRUE(waitUntil([&] { return delivered; }));
    // The empty third field leaves no blank line before the body, whereas two filled fields are
    // joined by a line break.
    EXPECT_EQ(service.shown.at(0).body, QStringLiteral("&lt;b&gt;Tom&lt;/b&gt; &amp; Jerry"));
}

TEST(SleepWatcherOnBus, TellsWhenTheComputerWakes) {
    REQUIRE_SESSION_BUS();
    testing::LogindStandIn logind;
    ASSERT_TRUE(logind.start());
    SleepWatcher watcher{QDBusConnection::sessionBus()};
    ASSERT_TRUE(watcher.isAvailable());
    // Both spies are in place before the signals are sent. True announces the sleep and false the
    // waking, and as they arrive in that order, waiting for the wake covers both.
    QSignalSpy sleeps(&watcher, &SleepWatcher::willSleep);
    QSignalSpy wakes(&watcher, &SleepWatcher::didWake);
    logind.prepareForSleep(true);
    logind.prepareForSleep(false);
    ASSERT_TRUE(waitUntil([&] { return wakes.count() == 1; }));
    EXPECT_EQ(sleeps.count(), 1);
}

}
}
