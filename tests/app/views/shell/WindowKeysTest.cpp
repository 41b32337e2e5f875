// Every key the window offers, pressed as a user presses it: the program's own (Ctrl+U, Ctrl+L,
// Ctrl+R, Ctrl+K, Ctrl+Shift+N, Ctrl+,) and the desktop's (F5, F1, Ctrl+F, Escape and Ctrl+W in
// secondary windows), and none beyond them.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <functional>

#include "app/views/ChildByName.hpp"
#include "app/AppEnvironmentHarness.hpp"
#include "app/keywords/KeywordsView.hpp"
#include "app/shell/AppEnvironment.hpp"
#include "app/shell/MainWindow.hpp"
#include "app/shell/SettingsWindow.hpp"
#include "kit/ui/PalvenorAboutView.hpp"
#include "kit/ui/PalvenorWorkspace.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::waitUntil;

// Shows a MainWindow with an app selected, presses key combinations and checks the outcome in the
// environment, the focus or the windows that open and close. press sends the keys to the given
// widget, else to the focused one, else to the main window, and then runs the pending events, so
// effects can be checked right after it unless they depend on background work. WindowKeysFlagTest
// repeats one check over a table of keys, each on a fixture of its own. Secondary windows are
// activated before they get keys.
class WindowKeysTest : public ::testing::Test {
protected:
    WindowKeysTest() {
        env->setSelectedAppID(AppID{7});
        window.show();
        // QApplication::focusWidget() is null while no window of the program is active, and press
        // relies on it.
        QApplication::setActiveWindow(&window);
        testing::drainEvents();
    }
    // The opener is static and would outlive the test that sets it, with a lambda that refers to
    // that test's local variable.
    ~WindowKeysTest() override { palvenor::PalvenorWorkspace::setOpener({}); }

    void press(QKeyCombination keys, QWidget* target = nullptr) {
        QTest::keyClick(target                        ? target
                        : QApplication::focusWidget() ? QApplication::focusWidget()
                                                      : &window,
                        keys.key(), keys.keyboardModifiers());
        testing::drainEvents();
    }
    QString section() const { return window.content()->objectName(); }
    // Keys go to the window the desktop has focused.
    static void activate(QWidget* top) {
        top->activateWindow();
        // Activation arrives asynchronously from the window system. A failed ASSERT returns from
        // this helper only, and the calling test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(top));
    }

    testing::AppEnvironmentHarness harness;
    std::unique_ptr<AppEnvironment> env = harness.make();
    int settingsOpened = 0;
    // Declared last: it takes the environment, and its callback counts in settingsOpened, so both
    // are built before it and destroyed after it.
    MainWindow window{*env, [this] { ++settingsOpened; }};
};

// name also becomes the end of the test's name, so it has to be unique and made of letters and
// digits.
struct RaisedFlag {
    const char* name;
    QKeyCombination keys;
    std::function<bool(const AppEnvironment&)> raised;
};

class WindowKeysFlagTest : public WindowKeysTest, public ::testing::WithParamInterface<RaisedFlag> {};

TEST_P(WindowKeysFlagTest, TheKeyOpensWhatItsButtonOpens) {
    press(GetParam().keys);
    EXPECT_TRUE(GetParam().raised(*env)) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Keys, WindowKeysFlagTest,
                         ::testing::Values(RaisedFlag{"SearchAppStore", Qt::CTRL | Qt::Key_U,
                                                      [](const AppEnvironment& e) { return e.showingAppSearch(); }},
                                           RaisedFlag{"Storefront", Qt::CTRL | Qt::Key_L,
                                                      [](const AppEnvironment& e) { return e.showingStorePicker(); }},
                                           RaisedFlag{"AddApp", Qt::CTRL | Qt::SHIFT | Qt::Key_N,
                                                      [](const AppEnvironment& e) { return e.showingAddApp(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowKeysTest, CtrlKAddsKeywordsAndCtrlFGoesToTheTablesSearch) {
    auto* keywords = qobject_cast<KeywordsView*>(window.content());
    ASSERT_NE(keywords, nullptr);
    press(Qt::CTRL | Qt::Key_F);
    EXPECT_EQ(QApplication::focusWidget(), keywords->searchField());
    // The search field has the focus now, so this also shows that Ctrl+K works from within a text
    // field.
    press(Qt::CTRL | Qt::Key_K);
    EXPECT_TRUE(waitUntil([&] { return keywords->addKeywordsSheet() != nullptr; }));
}

// Sections are picked in the toolbar's section picker; no key picks them.
TEST_F(WindowKeysTest, CtrlAndADigitLeaveTheSectionAsItIs) {
    for (const Qt::Key digit : {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_5}) {
        press(Qt::CTRL | digit, &window);
        EXPECT_EQ(section(), QStringLiteral("keywordsSection")) << QKeySequence(digit).toString().toStdString();
    }
}

TEST_F(WindowKeysTest, CtrlROrF5RunAPassAndCtrlAltRAForcedOne) {
    env->startBackgroundWork(); // the loop runs its first pass, then rests
    ASSERT_TRUE(waitUntil([&] { return env->lastRefreshAt().has_value(); }));
    for (const QKeyCombination keys :
         {QKeyCombination(Qt::Key_F5), Qt::CTRL | Qt::Key_R, Qt::CTRL | Qt::ALT | Qt::Key_R}) {
        // Without this step the last refresh could already equal the clock's time, and the wait
        // below would pass with no new pass run.
        harness.net.clock->advance(3600);
        press(keys, &window);
        EXPECT_TRUE(waitUntil([&] { return env->lastRefreshAt() == harness.net.clock->now(); }))
            << QKeySequence(keys).toString().toStdString();
    }
}

TEST_F(WindowKeysTest, F1OpensTheDocumentationAndCtrlCommaTheSettings) {
    QUrl opened;
    palvenor::PalvenorWorkspace::setOpener([&](const QUrl& url) {
        opened = url;
        return true;
    });
    press(Qt::Key_F1, &window);
    EXPECT_TRUE(opened.isValid());
    press(Qt::CTRL | Qt::Key_Comma, &window);
    EXPECT_EQ(settingsOpened, 1);
}

TEST_F(WindowKeysTest, TabLeavesTheKeywordTable) {
    auto* keywords = qobject_cast<KeywordsView*>(window.content());
    ASSERT_NE(keywords, nullptr);
    auto* table = reinterpret_cast<QWidget*>(keywords->table());
    table->setFocus(Qt::TabFocusReason);
    // Qt's item views can use Tab to step from cell to cell; here it has to move the focus out of
    // the table.
    press(Qt::Key_Tab, table);
    EXPECT_NE(QApplication::focusWidget(), table);
}

TEST_F(WindowKeysTest, EscapeOrCtrlWCloseTheSecondaryWindows) {
    for (const QKeyCombination keys : {QKeyCombination(Qt::Key_Escape), Qt::CTRL | Qt::Key_W}) {
        SettingsWindow settings(*env);
        settings.show();
        activate(&settings);
        press(keys, &settings);
        EXPECT_FALSE(settings.isVisible()) << QKeySequence(keys).toString().toStdString();

        testing::child<QAction>(window, QStringLiteral("aboutAction"))->trigger();
        QWidget* about = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            // Visibility matters: the about window closed in the round before may still be among
            // the top-level widgets.
            if (top->objectName() == QLatin1String("aboutWindow") && top->isVisible()) about = top;
        }
        ASSERT_NE(about, nullptr);
        activate(about);
        press(keys, about);
        EXPECT_FALSE(about->isVisible()) << QKeySequence(keys).toString().toStdString();
    }
}

}
}
