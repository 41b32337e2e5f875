/*
 * Tests the layer between an application and the update machinery: which configurations start, how
 * the machinery's state is mirrored, and how a pending version comes and goes. A test calls
 * startWith(), takes the fake machinery from factory_.last and then acts as the machinery through
 * its setters and its delegate. The count in factory_.made tells whether a start got as far as
 * building machinery, which decides if a later start can succeed.
 */
#include "kit/updates/PalvenorUpdater.hpp"

#include "FakeUpdateFramework.hpp"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace palvenor {
namespace {

using testing::FakeFrameworkFactory;
using testing::shippedInfo;
using testing::testFeed;

// The two versions differ, so an expected "2.0" proves that the short one is shown and not 200.
AppcastItem itemOfVersion(const QString& shortVersion) {
    AppcastItem item;
    item.version = QStringLiteral("200");
    item.shortVersion = shortVersion;
    return item;
}

class PalvenorUpdaterTest : public ::testing::Test {
protected:
    // Declared before updater_ because the function given to the updater points to it; it is also
    // destroyed after the updater.
    FakeFrameworkFactory factory_;
    PalvenorUpdater updater_{factory_.make()};
};

TEST_F(PalvenorUpdaterTest, BeforeStartNothingCanBeDone) {
    EXPECT_EQ(updater_.disabledReason(), "Updater not started.");
    EXPECT_FALSE(updater_.isRunning());
    EXPECT_FALSE(updater_.canCheckForUpdates());
    EXPECT_FALSE(updater_.lastUpdateCheckDate());
    // Without machinery the setting has nowhere to go, so it still reads false afterwards.
    updater_.setAutomaticallyChecksForUpdates(true);
    EXPECT_FALSE(updater_.automaticallyChecksForUpdates());
    updater_.checkForUpdates();
    EXPECT_EQ(factory_.made, 0);
}

TEST_F(PalvenorUpdaterTest, ABadConfigurationDisablesUntilAGoodOneStarts) {
    // The address is refused before the factory is called, which is why a later start can still
    // succeed.
    updater_.startWith(QUrl("http://updates.example/appcast.xml"), shippedInfo());
    EXPECT_EQ(updater_.disabledReason(), "Feed URL must be https: http://updates.example/appcast.xml");
    EXPECT_EQ(factory_.made, 0);

    updater_.startWith(testFeed(), shippedInfo());
    EXPECT_TRUE(updater_.isRunning());
    EXPECT_FALSE(updater_.disabledReason());
    EXPECT_TRUE(updater_.canCheckForUpdates());
    // Starting again while running does nothing: the count stays at one.
    updater_.startWith(testFeed(), shippedInfo());
    EXPECT_EQ(factory_.made, 1);
}

// A message handler is a plain function pointer, so its lambda cannot capture and needs a variable
// outside the test.
QStringList printed;

TEST_F(PalvenorUpdaterTest, ABuildWithoutASigningKeyStartsQuietlyAndSaysSo) {
    printed.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { printed << text; });
    // The empty map holds no signing key. The previous handler is put back before the
    // expectations, so it is not bypassed when they report.
    updater_.startWith(testFeed(), {});
    qInstallMessageHandler(previous);
    EXPECT_EQ(updater_.disabledReason(), "This build has no update signing key.");
    EXPECT_EQ(printed, QStringList());
}

TEST_F(PalvenorUpdaterTest, AFailedStartIsFinal) {
    factory_.startFailure = QStringLiteral("there is no download folder.");
    updater_.startWith(testFeed(), shippedInfo());
    EXPECT_EQ(updater_.disabledReason(), "The updater failed to start: there is no download folder.");
    EXPECT_FALSE(updater_.isRunning());
    // Here machinery was built and then failed, unlike with a bad configuration, so a second start
    // with the same good values must not build another.
    updater_.startWith(testFeed(), shippedInfo());
    EXPECT_EQ(factory_.made, 1);
    EXPECT_FALSE(updater_.isRunning());
}

TEST_F(PalvenorUpdaterTest, MirrorsTheMachinery) {
    updater_.startWith(testFeed(), shippedInfo());
    auto& framework = *factory_.last;
    QSignalSpy changes(&updater_, &PalvenorUpdater::changed);
    framework.setCanCheck(false);
    EXPECT_FALSE(updater_.canCheckForUpdates());
    const QDateTime checked(QDate(2025, 3, 7), QTime(10, 0), Qt::UTC);
    framework.setLastCheck(checked);
    EXPECT_EQ(updater_.lastUpdateCheckDate(), checked);
    // The repeated date must not count as a change: the two signals come from the check flag and
    // the first date.
    framework.setLastCheck(checked);
    EXPECT_EQ(changes.count(), 2);

    EXPECT_TRUE(updater_.automaticallyChecksForUpdates());
    // The setting goes through to the machinery and is read back from there.
    updater_.setAutomaticallyChecksForUpdates(false);
    EXPECT_FALSE(framework.automaticallyChecksForUpdates());
    EXPECT_FALSE(updater_.automaticallyChecksForUpdates());
}

TEST_F(PalvenorUpdaterTest, ARegularApplicationLeavesScheduledUpdatesToTheWindow) {
    updater_.startWith(testFeed(), shippedInfo());
    auto& delegate = factory_.last->delegate;
    EXPECT_TRUE(delegate.supportsGentleScheduledUpdateReminders());
    EXPECT_TRUE(delegate.shouldHandleShowingScheduledUpdate(itemOfVersion("2.0"), false));
    // For an accessory application the answer follows the second argument: false leaves the update
    // to the application, true gives it to the window.
    updater_.setActivationPolicy(PalvenorUpdater::ActivationPolicy::accessory);
    EXPECT_FALSE(delegate.shouldHandleShowingScheduledUpdate(itemOfVersion("2.0"), false));
    EXPECT_TRUE(delegate.shouldHandleShowingScheduledUpdate(itemOfVersion("2.0"), true));
}

TEST_F(PalvenorUpdaterTest, GentleRemindersSetAndClearThePendingVersion) {
    updater_.startWith(testFeed(), shippedInfo());
    auto& framework = *factory_.last;
    // An update that the window shows needs no reminder, so nothing becomes pending.
    framework.delegate.willHandleShowingUpdate(true, itemOfVersion("2.0"));
    EXPECT_FALSE(updater_.pendingUpdateVersion());
    EXPECT_FALSE(updater_.pendingUpdateTitle());

    framework.delegate.willHandleShowingUpdate(false, itemOfVersion("2.0"));
    EXPECT_EQ(updater_.pendingUpdateVersion(), "2.0");
    EXPECT_EQ(updater_.pendingUpdateTitle(), "Update Available (2.0)…");

    // A pending update may be asked for even while no new check can start.
    framework.setCanCheck(false);
    updater_.checkForUpdates();
    EXPECT_EQ(framework.checks, 1);
    framework.delegate.didGiveUserAttentionToUpdate();
    EXPECT_FALSE(updater_.pendingUpdateVersion());
    // The pending version is gone and the machinery still cannot check, so this call is not passed
    // on and the count stays at one.
    updater_.checkForUpdates();
    EXPECT_EQ(framework.checks, 1);

    // The end of the session clears the pending version too, even if the user never looked at the
    // update.
    framework.delegate.willHandleShowingUpdate(false, itemOfVersion("2.1"));
    framework.delegate.willFinishUpdateSession();
    EXPECT_FALSE(updater_.pendingUpdateVersion());
}

TEST(UpdateAvailableTitleTest, TrimsTheVersion) {
    // Surrounding white space is removed first, so a version of blanks alone gives the title
    // without parentheses, as an empty one does.
    EXPECT_EQ(updateAvailableTitle(" 2.0 "), "Update Available (2.0)…");
    EXPECT_EQ(updateAvailableTitle(""), "Update Available…");
    EXPECT_EQ(updateAvailableTitle(" \n"), "Update Available…");
}

} // namespace
} // namespace palvenor
