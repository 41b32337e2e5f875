/*
 * Drives the update views through a PalvenorUpdater that runs on a fake framework. A test builds
 * its views first or after start(), then changes the fake's state or calls its delegate and checks
 * that the views follow without being told directly. Clicks travel the other way and are counted
 * by the fake as checks or cancels. The UpdateWindow tests without the fixture skip the updater
 * and hand the window a session.
 */
#include "kit/ui/HazelButtons.hpp"
#include "kit/ui/PalvenorUpdateBadge.hpp"
#include "kit/ui/UpdateAvailableRow.hpp"
#include "kit/ui/UpdateCommands.hpp"
#include "kit/ui/UpdateWindow.hpp"
#include "kit/ui/UpdatesSettingsView.hpp"

#include "kit/updates/FakeUpdateFramework.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace palvenor {
namespace {

using Phase = UpdateSession::Phase;
using testing::FakeFrameworkFactory;

AppcastItem itemOfVersion(const QString& version, const QString& notes = QString()) {
    AppcastItem item;
    item.version = version;
    item.releaseNotes = notes;
    return item;
}

// Holds an updater that has not been started, so that a test can look at the views before and
// after start().
class UpdateViewsTest : public ::testing::Test {
protected:
    void start() { updater_.startWith(testing::testFeed(), testing::shippedInfo()); }
    // Dereferences the framework the factory made last, so call it after start().
    testing::FakeUpdateFramework& framework() { return *factory_.last; }
    // Reports the update through the delegate, the path the framework itself uses, so the
    // updater's own handling is tested along with the views.
    void setPending(const QString& version) {
        framework().delegate.willHandleShowingUpdate(false, itemOfVersion(version));
    }

    // Must stay declared before updater_, whose initialiser calls factory_.make(); members are
    // initialised in declaration order.
    FakeFrameworkFactory factory_;
    PalvenorUpdater updater_{factory_.make()};
};

TEST_F(UpdateViewsTest, BeforeTheUpdaterRunsTheSettingsSayUpdatesAreNotAvailable) {
    UpdatesSettingsView view(updater_);
    EXPECT_FALSE(view.automaticToggle()->isEnabled());
    EXPECT_FALSE(view.automaticToggle()->isChecked());
    EXPECT_EQ(view.lastChecked()->text(), "Last checked: never");
    EXPECT_FALSE(view.checkNow()->isEnabled());
    // The view is never shown, so isVisible() would be false for every child. isHidden() tells
    // whether the child itself was hidden.
    EXPECT_FALSE(view.unavailableNote()->isHidden());
    EXPECT_EQ(view.unavailableNote()->text(), "Updates aren't available in this build.");
    EXPECT_TRUE(view.unavailableNote()->toolTip().contains("Updater not started."))
        << qPrintable(view.unavailableNote()->toolTip());

    // A reason is plain text, whatever it holds.
    factory_.startFailure = QStringLiteral("<b>no folder</b>");
    // The failure has to be set before this call, since it is the start that reports it. The view
    // already exists and must pick up the new reason.
    start();
    // Qt renders a tooltip that looks like HTML as rich text, so the brackets have to arrive
    // escaped for the reason to be displayed literally.
    EXPECT_TRUE(view.unavailableNote()->toolTip().contains("failed to start: &lt;b&gt;no folder"));
    EXPECT_FALSE(view.automaticToggle()->isEnabled());
}

TEST_F(UpdateViewsTest, OnceRunningTheSettingsFollowTheUpdater) {
    // Built before the start on purpose: what is checked below can only have reached the view
    // through the updater's change notifications.
    UpdatesSettingsView view(updater_);
    start();
    EXPECT_TRUE(view.unavailableNote()->isHidden());
    EXPECT_TRUE(view.automaticToggle()->isEnabled());
    EXPECT_TRUE(view.automaticToggle()->isChecked());
    EXPECT_TRUE(view.checkNow()->isEnabled());

    // The toggle starts out checked, so one click turns automatic checks off, and the framework
    // must hold the new value, not just the checkbox.
    view.automaticToggle()->click();
    EXPECT_FALSE(framework().automaticallyChecksForUpdates());
    view.checkNow()->click();
    EXPECT_EQ(framework().checks, 1);
    framework().setCanCheck(false);
    EXPECT_FALSE(view.checkNow()->isEnabled());
    framework().setLastCheck(QDateTime(QDate(2025, 3, 7), QTime(10, 0)));
    // Just the prefix is compared, because the date is written in the machine's locale; the exact
    // format is tested below with a fixed one.
    EXPECT_TRUE(view.lastChecked()->text().startsWith("Last checked: ")) << qPrintable(view.lastChecked()->text());
    EXPECT_NE(view.lastChecked()->text(), "Last checked: never");
}

TEST(LastCheckedTextTest, UsesTheAbbreviatedDateAndTheShortTime) {
    const QDateTime date(QDate(2025, 3, 7), QTime(10, 0));
    // The locale is passed in so that the expected text does not depend on where the test runs.
    EXPECT_EQ(lastCheckedText(date, QLocale(QLocale::English, QLocale::UnitedStates)),
              "Last checked: Mar 7, 2025 at 10:00 AM");
    EXPECT_EQ(lastCheckedText(std::nullopt), "Last checked: never");
}

TEST_F(UpdateViewsTest, TheMenuCommandChecksWhileTheUpdaterCan) {
    QMenu menu;
    CheckForUpdatesMenuButton* button = CheckForUpdatesCommand::addTo(&menu, nullptr, updater_);
    EXPECT_EQ(button->text(), "Check for Updates…");
    EXPECT_TRUE(button->shortcut().isEmpty());
    EXPECT_FALSE(button->isEnabled());
    start();
    EXPECT_TRUE(button->isEnabled());
    // A disabled QAction ignores trigger(), so this has to come while checking is possible.
    button->trigger();
    EXPECT_EQ(framework().checks, 1);
    framework().setCanCheck(false);
    EXPECT_FALSE(button->isEnabled());
}

TEST_F(UpdateViewsTest, PendingUpdateItemsShowOnlyWhileAnUpdateIsPending) {
    start();
    QMenu menu;
    UpdateAvailableMenuItems items(&menu, nullptr, updater_);
    bool opened = false;
    // The callback records whether no check had been made yet when it ran, so opened becomes true
    // only if the row calls it before asking the framework to check.
    UpdateAvailableRow row([&] { opened = framework().checks == 0; }, updater_);
    EXPECT_FALSE(items.item()->isVisible());
    EXPECT_FALSE(items.separator()->isVisible());
    EXPECT_TRUE(row.isHidden());

    setPending(QStringLiteral("2.0"));
    EXPECT_TRUE(items.item()->isVisible());
    EXPECT_TRUE(items.separator()->isVisible());
    EXPECT_EQ(items.item()->text(), "Update Available (2.0)…");
    EXPECT_FALSE(row.isHidden());
    EXPECT_EQ(row.accessibleName(), "Version 2.0 is available");

    // A pending update stays reachable while a new check is not allowed: the row and the menu item
    // both still call the framework, unlike the plain check command, which is disabled then.
    framework().setCanCheck(false);
    row.button()->click();
    EXPECT_TRUE(opened);
    EXPECT_EQ(framework().checks, 1);
    items.item()->trigger();
    EXPECT_EQ(framework().checks, 2);

    // The end of the session clears the pending version, and both views hide again.
    framework().delegate.willFinishUpdateSession();
    EXPECT_FALSE(items.item()->isVisible());
    EXPECT_TRUE(row.isHidden());
}

TEST(PalvenorUpdateBadgeTest, DrawsAKnownSymbolWithADot) {
    // An unknown symbol name gives an empty result rather than a blank icon.
    EXPECT_FALSE(PalvenorUpdateBadge::image(QStringLiteral("no.such.symbol")));
    const auto badge = PalvenorUpdateBadge::image(QStringLiteral("arrow.down.circle.fill"), QStringLiteral("Updates"));
    ASSERT_TRUE(badge);
    EXPECT_FALSE(badge->icon.isNull());
    EXPECT_TRUE(badge->icon.isMask());
    EXPECT_EQ(badge->accessibilityDescription, "Updates");
    // The dot is 5 for heights of 12 and 13 and 6 at 16, and it grows no further at 22.
    for (const auto& [height, diameter] : {std::pair{16.0, 6.0}, {13.0, 5.0}, {12.0, 5.0}, {22.0, 6.0}}) {
        EXPECT_EQ(PalvenorUpdateBadge::dotDiameter(height), diameter) << height;
    }
}

TEST(UpdateWindowTest, EachStepOffersItsChoices) {
    UpdateWindow window(QStringLiteral("Palvenor"));
    const struct {
        Phase phase;
        const char* title;
        const char* primary;
        const char* secondary;
        bool progress;
    } cases[] = {
        {Phase::checking, "Checking for updates…", "", "Cancel", true},
        {Phase::available, "A new version of Palvenor is available", "Download", "Later", false},
        {Phase::downloading, "Downloading Palvenor 2.0…", "", "Cancel", true},
        {Phase::ready, "Palvenor 2.0 has been downloaded", "Show in Folder", "Done", false},
        {Phase::upToDate, "You're up to date", "OK", "", false},
        {Phase::failed, "The update could not be completed", "OK", "", false},
    };
    // One window goes through all the phases, so each setSession() must also undo what the last
    // one showed. After downloading, for example, the progress bar has to be hidden again for
    // ready.
    for (const auto& c : cases) {
        UpdateSession session;
        session.phase = c.phase;
        session.item = itemOfVersion(QStringLiteral("2.0"));
        // Every phase gets the message, though it is read just once, after the loop, when the
        // window is left in the failed phase.
        session.message = QStringLiteral("Version 2.0 is not signed, so it was not downloaded.");
        window.setSession(session);
        EXPECT_EQ(window.title()->text(), c.title);
        // A hidden button counts as an empty label, so the table can say "no button" with an empty
        // string.
        EXPECT_EQ(window.primaryButton()->isHidden() ? "" : window.primaryButton()->text(), c.primary) << c.title;
        EXPECT_EQ(window.secondaryButton()->isHidden() ? "" : window.secondaryButton()->text(), c.secondary) << c.title;
        EXPECT_EQ(!window.progress()->isHidden(), c.progress) << c.title;
    }
    EXPECT_EQ(window.message()->text(), "Version 2.0 is not signed, so it was not downloaded.");
}

TEST(UpdateWindowTest, OffersTheVerifiedFileAndShowsNotesAsPlainText) {
    UpdateWindow window(QStringLiteral("Palvenor"));
    UpdateSession session;
    session.phase = Phase::ready;
    session.item =
        itemOfVersion(QStringLiteral("2.0"), QStringLiteral("<p>Faster</p><img src=\"https://t.example/x\">"));
    session.file = QStringLiteral("/home/u/Downloads/App-2.0.tar.gz");
    window.setSession(session);
    // The paragraph tags and the image are stripped and the words remain. The plain text format
    // keeps the label from interpreting any markup that might be left.
    EXPECT_EQ(window.notes()->text(), "Faster");
    EXPECT_EQ(window.notes()->textFormat(), Qt::PlainText);
    QSignalSpy shown(&window, &UpdateWindow::showInFolderRequested);
    QSignalSpy dismissed(&window, &UpdateWindow::dismissRequested);
    window.primaryButton()->click();
    // An assertion, because the next line indexes the first emission and would read past the end
    // if there were none.
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown[0][0].toString(), session.file);
    window.secondaryButton()->click();
    EXPECT_EQ(dismissed.count(), 1);
}

// Finds the window by searching the application's top-level widgets, as the tests keep no pointer
// to the one that attach() sets up. Returns null when none is visible.
UpdateWindow* shownUpdateWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<UpdateWindow*>(widget); window && window->isVisible()) return window;
    }
    return nullptr;
}

TEST_F(UpdateViewsTest, PresentedCyclesComeToTheWindowAndClosingItEndsThem) {
    UpdateWindow::attach(updater_);
    // Attaching twice must not give two windows: a second one would still be found as visible
    // after the close at the end.
    UpdateWindow::attach(updater_);
    start();
    UpdateSession session;
    session.phase = Phase::checking;
    framework().setSession(session);
    // A session that is not marked as presented, such as a background check, opens no window.
    EXPECT_FALSE(shownUpdateWindow());

    session.presented = true;
    framework().setSession(session);
    UpdateWindow* window = shownUpdateWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->title()->text(), "Checking for updates…");

    // Closing the window in the middle of a check must cancel the check exactly once and leave
    // nothing on screen.
    window->close();
    EXPECT_EQ(framework().cancels, 1);
    EXPECT_FALSE(shownUpdateWindow());
}

} // namespace
} // namespace palvenor
