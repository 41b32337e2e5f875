/*
 * Drives a real, shown MainWindow over an environment from the harness and checks both directions:
 * what the environment's state makes the window show, and what clicks and keys write back to the
 * environment. Widgets are reached by object name, and the fixture builds a new window for each
 * test. Tests about an app's sections call selectApp first, because with no selection the window
 * holds the welcome view. Results that may need turns of the event loop are awaited with
 * waitUntil; the others are checked straight after the call that causes them.
 */
#include "app/views/ChildByName.hpp"
#include "app/shell/MainWindow.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include "app/AppEnvironmentHarness.hpp"
#include "app/design/InlineBanner.hpp"
#include "app/pickers/StorePickerListModel.hpp"
#include "app/shell/KestravoApplication.hpp"
#include "app/shell/MainToolbarView.hpp"
#include "app/shell/MainWindowModel.hpp"
#include "kit/ui/HazelSegmented.hpp"
#include "kit/ui/PalvenorAboutView.hpp"
#include "kit/ui/PalvenorAcknowledgementsView.hpp"
#include "kit/ui/PalvenorAppIdentity.hpp"
#include "kit/ui/PalvenorLinkButton.hpp"
#include "kit/ui/PalvenorLinks.hpp"
#include "kit/ui/PalvenorWorkspace.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::waitUntil;

class MainWindowTest : public ::testing::Test {
protected:
    // Runs after all the members are built. A child's isVisible is false while its window is
    // hidden, so the window has to be shown before any test asks about visibility.
    MainWindowTest() {
        window.show();
        QApplication::setActiveWindow(&window);
    }

    template <typename T = QWidget> T* find(const QString& name) const { return testing::child<T>(window, name); }
    bool shows(const char* name) const { return testing::showing(window, QString::fromLatin1(name)); }
    // Sets only the selection and stores no app record. Draining the events lets layout work that
    // the selection queued finish before a test looks at the widgets.
    void selectApp() {
        env->setSelectedAppID(AppID{7});
        testing::drainEvents();
    }

    // The order of these members matters: the environment comes from the harness and the window
    // refers to the environment, so they are built in this order and destroyed in reverse, the
    // window first.
    testing::AppEnvironmentHarness harness;
    std::unique_ptr<AppEnvironment> env = harness.make();
    // Counts the calls of the window's settings callback. It stands before the window so that it
    // is initialised before the callback that increments it is handed over.
    int settingsOpened = 0;
    MainWindow window{*env, [this] { ++settingsOpened; }};
};

TEST_F(MainWindowTest, WithoutAnAppTheWelcomeViewAndOnlyTheSearchButton) {
    EXPECT_EQ(window.content()->objectName(), QStringLiteral("welcomeView"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Kestravo"));
    EXPECT_TRUE(shows("searchAppStoreButton"));
    for (const char* absent : {"sectionPicker", "marketButton", "refreshStatus", "inspectorToggle"}) {
        EXPECT_FALSE(shows(absent)) << absent;
    }
    EXPECT_FALSE(window.inspectorColumn()->isVisible());

    // The refresh banner shows over the welcome view, until dismissed.
    env->setRefreshBanner("1 keyword failed to update \u2014 rankings may be stale.");
    EXPECT_TRUE(shows("refreshBanner"));
    find<InlineBanner>(QStringLiteral("refreshBanner"))->dismissButton()->click();
    // Dismissing has to clear the banner in the environment too, not just hide the widget.
    EXPECT_EQ(env->refreshBanner(), std::nullopt);
    EXPECT_FALSE(shows("refreshBanner"));
}

// Both are an ellipsis alone on screen: their names say which menu each opens.
TEST_F(MainWindowTest, TheKeywordsAndTheLibraryMoreButtonsHaveNamesOfTheirOwn) {
    selectApp();
    auto* keywords = find<QToolButton>(QStringLiteral("moreMenu"));
    auto* library = find<QAbstractButton>(QStringLiteral("sidebarMore"));
    ASSERT_TRUE(keywords && library);
    EXPECT_EQ(keywords->accessibleName(), QStringLiteral("More keyword actions"));
    EXPECT_EQ(library->accessibleName(), QStringLiteral("More library actions"));
}

// A screen reader opens either menu with the button's press, as a click opens it.
TEST_F(MainWindowTest, TheKeywordsAndTheLibraryMoreButtonsOpenTheirMenusOnAnAccessiblePress) {
    selectApp();
    // The first item's text tells the two menus apart, so a button that opened the other one's
    // menu would fail.
    const struct {
        const char* button;
        const char* firstItem;
    } cases[] = {{"moreMenu", "Trend: 7 days"}, {"sidebarMore", "Search the App Store\u2026 (Ctrl+U)"}};
    for (const auto& item : cases) {
        auto* button = find<QAbstractButton>(QString::fromLatin1(item.button));
        ASSERT_TRUE(button) << item.button;
        QAccessibleActionInterface* actions = QAccessible::queryAccessibleInterface(button)->actionInterface();
        ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction())) << item.button;
        actions->doAction(QAccessibleActionInterface::pressAction());
        QMenu* menu = nullptr;
        // The menu may open in a later turn of the event loop. Until a QMenu is the active popup
        // the cast gives null and the wait goes on.
        ASSERT_TRUE(waitUntil([&] {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu != nullptr;
        })) << item.button;
        ASSERT_FALSE(menu->actions().isEmpty());
        EXPECT_EQ(menu->actions().front()->text(), QString::fromUtf8(item.firstItem)) << item.button;
        // Hidden before the next round, or the wait there could pick up this menu as the active
        // popup.
        menu->hide();
    }
}

TEST_F(MainWindowTest, AddAppOpensItsSheetAndClosingItLowersTheFlag) {
    find<QAbstractButton>(QStringLiteral("welcomeAddApp"))->click();
    EXPECT_TRUE(env->showingAddApp());
    ASSERT_TRUE(waitUntil([&] { return shows("addAppSheet"); }));
    // The flag is checked with no wait after reject, so closing the sheet has to lower it at once.
    find<QDialog>(QStringLiteral("addAppSheet"))->reject();
    EXPECT_FALSE(env->showingAddApp());
}

TEST_F(MainWindowTest, AnAppSelectedShowsItsSectionsAndTheInspectorOnlyInKeywords) {
    selectApp();
    EXPECT_EQ(window.content()->objectName(), QStringLiteral("keywordsSection"));
    for (const char* item : {"sectionPicker", "marketButton", "refreshStatus", "inspectorToggle"}) {
        EXPECT_TRUE(shows(item)) << item;
    }
    EXPECT_TRUE(window.inspectorColumn()->isVisible());

    // Segments are taken by position: 0 is Keywords, 2 Optimizer and 3 Ratings. A change in their
    // order breaks the clicks below.
    auto* picker = find<palvenor::HazelSegmented>(QStringLiteral("sectionPicker"));
    picker->segments().at(2)->click(); // Optimizer
    EXPECT_EQ(window.content()->objectName(), QStringLiteral("optimizerSection"));
    picker->segments().at(3)->click(); // Ratings
    testing::drainEvents(); // the toolbar lays its items out again
    EXPECT_EQ(window.content()->objectName(), QStringLiteral("ratingsSection"));
    EXPECT_FALSE(window.inspectorColumn()->isVisible());
    EXPECT_FALSE(shows("inspectorToggle"));
    picker->segments().at(0)->click();
    // The column returns without a click on the toggle: leaving Keywords hides the inspector but
    // does not switch it off.
    EXPECT_TRUE(window.inspectorColumn()->isVisible());

    auto* toggle = find<QAbstractButton>(QStringLiteral("inspectorToggle"));
    toggle->click();
    // This time the flag itself goes down and the column follows it, although Keywords is still
    // the section shown. The tooltip then offers the opposite action.
    EXPECT_FALSE(env->showingInspector());
    EXPECT_FALSE(window.inspectorColumn()->isVisible());
    EXPECT_EQ(toggle->toolTip(), QStringLiteral("Show keyword details"));

    // Clearing the selection brings the welcome view back.
    env->setSelectedAppID(std::nullopt);
    EXPECT_EQ(window.content()->objectName(), QStringLiteral("welcomeView"));
}

TEST_F(MainWindowTest, TheMarketButtonOpensTheStorefrontPickerWhichSetsTheStorefront) {
    selectApp();
    auto* market = find<QToolButton>(QStringLiteral("marketButton"));
    // The flag is two regional indicator symbols, counted from U+1F1E6 for A: U is 20 further on,
    // U+1F1FA, and S is 18 further on, U+1F1F8. For DE below, D is 3 on and E is 4 on.
    EXPECT_EQ(market->text(), QStringLiteral("\U0001F1FA\U0001F1F8 US"));
    market->click();
    ASSERT_TRUE(waitUntil([&] { return shows("storePickerSheet"); }));
    auto* search = testing::child<QLineEdit>(*find<QDialog>(QStringLiteral("storePickerSheet")), QStringLiteral("storePickerSearch"));
    QTest::keyClicks(search, QStringLiteral("germany"));
    // Return in the search field takes the storefront that the typed name found, with no click in
    // the list.
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(env->selectedCountry(), "de");
    EXPECT_FALSE(env->showingStorePicker());
    EXPECT_EQ(market->text(), QStringLiteral("\U0001F1E9\U0001F1EA DE"));
}

TEST_F(MainWindowTest, CtrlUSearchesTheAppStoreEvenFromATextField) {
    // The field belongs to the content widget, which deletes it. It takes the focus because a
    // focused text field is offered a key before the window's shortcuts are, and could keep it for
    // editing.
    auto* field = new QLineEdit(window.content());
    field->show();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_U, Qt::ControlModifier);
    EXPECT_TRUE(env->showingAppSearch());
}

TEST_F(MainWindowTest, TheRefreshButtonRunsAPass) {
    selectApp();
    env->startBackgroundWork(); // the loop runs its first pass, then rests
    // The first pass has to be over before the clock moves, so that the time awaited below can
    // come only from the pass the button starts.
    ASSERT_TRUE(waitUntil([&] { return env->lastRefreshAt().has_value(); }));
    harness.net.clock->advance(3600);
    find<QAbstractButton>(QStringLiteral("refreshButton"))->click();
    // Equality is enough because the clock is virtual: it stands still at the advanced hour while
    // the pass runs.
    ASSERT_TRUE(waitUntil([&] { return env->lastRefreshAt() == harness.net.clock->now(); }));
}

TEST_F(MainWindowTest, ThePersistentStorageWarningCannotBeDismissed) {
    env->setStorageWarning("Kestravo could not open its database, so nothing you change will be saved: disk I/O error");
    auto* banner = find<InlineBanner>(QStringLiteral("storageBanner"));
    // The banner's own visibility is checked first, since the button inside a hidden banner would
    // count as invisible anyway.
    EXPECT_TRUE(banner->isVisible());
    EXPECT_FALSE(banner->dismissButton()->isVisible());
}

TEST_F(MainWindowTest, TheMenusCarryTheKitsCommands) {
    auto* app = find<QMenu>(QStringLiteral("applicationMenu"));
    const QList<QAction*> items = app->actions();
    // Guards the two fixed positions read below.
    ASSERT_GE(items.size(), 2);
    EXPECT_EQ(items[0]->objectName(), QStringLiteral("aboutAction"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("Check for Updates\u2026"));
    find<QAction>(QStringLiteral("settingsAction"))->trigger();
    EXPECT_EQ(settingsOpened, 1);

    QStringList help;
    std::vector<QUrl> opened;
    // Replaces the kit's opener so that the address is recorded and nothing is really opened;
    // returning true reports success. The opener is shared by the whole process and this one
    // refers to local variables, so it has to be taken out again before the test ends.
    palvenor::PalvenorWorkspace::setOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    for (QAction* item : find<QMenu>(QStringLiteral("helpMenu"))->actions()) {
        if (!item->isSeparator()) help << item->text();
        if (item->text() == QStringLiteral("Contact Support")) item->trigger();
    }
    palvenor::PalvenorWorkspace::setOpener({});
    EXPECT_TRUE(help.contains(QStringLiteral("Contact Support"))) << help.join(QLatin1Char('|')).toStdString();
    // Comparing the whole list also proves that the item opened one address and no more.
    EXPECT_EQ(opened, std::vector<QUrl>{palvenor::PalvenorLinks::support()});
}

TEST_F(MainWindowTest, TheKitKnowsTheProgramAndItsAboutViewShowsTheVersion) {
    // Fills in the identity that the kit shares across the process, which has to happen before the
    // about window is opened.
    wireFamilyKit();
    EXPECT_EQ(palvenor::PalvenorAppIdentity::shared().appName, QStringLiteral("Kestravo"));
    find<QAction>(QStringLiteral("aboutAction"))->trigger();
    palvenor::PalvenorAboutView* about = nullptr;
    // The about window is a window of its own, so it is looked for among the application's
    // top-level widgets. The cast leaves null if the name belongs to another type, and the
    // assertion below catches that.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == QLatin1String("aboutWindow")) about = qobject_cast<palvenor::PalvenorAboutView*>(top);
    }
    ASSERT_NE(about, nullptr);
    // A screen reader announces it as a dialog by its title.
    QAccessibleInterface* announced = QAccessible::queryAccessibleInterface(about);
    EXPECT_EQ(announced->role(), QAccessible::Dialog);
    EXPECT_EQ(announced->text(QAccessible::Name), QStringLiteral("About Kestravo"));
    EXPECT_EQ(about->versionLabel()->text(), QStringLiteral("Version " KESTRAVO_TEST_VERSION));
    // Every work of others the program bundles is named with its licence.
    ASSERT_TRUE(about->acknowledgementsLink());
    // The acknowledgements view is asked for only after this click, which opens it.
    about->acknowledgementsLink()->click();
    ASSERT_TRUE(about->acknowledgementsView());
    const QString notices = about->acknowledgementsView()->textView()->toPlainText();
    for (const char* named : {"stopword", "Adwaita icon theme", "Attribution-ShareAlike 3.0 United States", "Inter",
                              "SIL OPEN FONT LICENSE Version 1.1", "JSON for Modern C++", "The MIT License"}) {
        EXPECT_TRUE(notices.contains(QLatin1String(named))) << named;
    }
    about->close();
}

}
}
