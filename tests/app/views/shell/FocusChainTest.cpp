// The main window by keyboard alone: Tab walks from the sidebar through the keyword screen into
// the inspector column, and Shift+Tab walks back the same way.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTableView>
#include <QTest>

#include <algorithm>

#include "app/AppEnvironmentHarness.hpp"
#include "app/views/ChildByName.hpp"
#include "app/design/SelectableText.hpp"
#include "app/shell/MainWindow.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::waitUntil;

// Puts one app with one tracked keyword in a real main window, then compares the focus stops of a
// full Tab cycle with those of a full Shift+Tab cycle. The fixture leaves the window active with
// the app selected, and the test selects the keyword's row so that the inspector has content
// before both walks start from the sidebar. walk() lists the stops in the order they are met, and
// stopAt() turns a widget into its place in that list, so the checks compare places.
constexpr std::int64_t kApp = 7;
// Bounds the walk, so that a focus chain which never returns to its start ends the loop instead of
// hanging the test.
constexpr int kMostSteps = 200;

class FocusChainTest : public ::testing::Test {
protected:
    FocusChainTest() {
        StoreApp app;
        app.id = AppID{kApp};
        app.name = "Grid Art";
        app.developerName = "Lumo";
        container.apps().upsert(app, true, harness.net.clock->now());
        container.tracking().track(AppID{kApp}, {"grid art"}, "us", harness.net.clock->now());
        window.resize(1280, 800);
        window.show();
        env->setSelectedAppID(AppID{kApp});
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        testing::drainEvents();
    }

    // A control the test goes on to use: a test that meets none fails naming it.
    template <typename T = QWidget> T* find(const char* name) const { return testing::child<T>(window, name); }

    // Where the focus stops, pressing the key until the focus comes back to where it started.
    std::vector<QWidget*> walk(Qt::KeyboardModifiers modifiers) {
        // Something must hold the focus before the walk: it is the first stop, the end condition
        // and the target of the first key press.
        QWidget* start = QApplication::focusWidget();
        std::vector<QWidget*> stops{start};
        for (int step = 0; step < kMostSteps; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
            testing::drainEvents();
            QWidget* now = QApplication::focusWidget();
            // The start is not pushed a second time: a cycle A, B, C, A gives {A, B, C}. A lost
            // focus ends the walk too, since the next press would have no target.
            if (now == start || now == nullptr) break;
            stops.push_back(now);
        }
        return stops;
    }

    // The first stop at or inside the widget.
    static std::ptrdiff_t stopAt(const std::vector<QWidget*>& stops, const QWidget* widget) {
        const auto found = std::find_if(stops.begin(), stops.end(), [&](const QWidget* stop) {
            return stop == widget || widget->isAncestorOf(stop);
        });
        // A widget that was not reached gives -1, which fails the check that the search field
        // comes after place 0.
        return found == stops.end() ? -1 : found - stops.begin();
    }

    // Members are destroyed in reverse order, so the window goes before the environment it was
    // given, and the environment before the harness that made it.
    testing::AppEnvironmentHarness harness;
    EngineContainer container = harness.container();
    std::unique_ptr<AppEnvironment> env = harness.make();
    MainWindow window{*env, [] {}};
};

TEST_F(FocusChainTest, TabReachesTheInspectorFromTheSidebarAndShiftTabComesBack) {
    auto* table = find<QTableView>("keywordTable");
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(waitUntil([&] { return table->model()->rowCount() == 1; }));
    table->selectRow(0);
    ASSERT_TRUE(env->selectedKeywordId());
    ASSERT_TRUE(waitUntil([&] { return find<SelectableText>("inspectorTerm")->text() == QStringLiteral("grid art"); }));

    QWidget* sidebar = find("sidebarList");
    QWidget* search = find("keywordSearch");
    QWidget* inspector = window.inspectorColumn();
    sidebar->setFocus(Qt::TabFocusReason);

    const std::vector<QWidget*> forward = walk(Qt::NoModifier);
    const std::ptrdiff_t toSearch = stopAt(forward, search);
    const std::ptrdiff_t toTable = stopAt(forward, table);
    const std::ptrdiff_t toInspector = stopAt(forward, inspector);
    EXPECT_EQ(stopAt(forward, sidebar), 0);
    EXPECT_GT(toSearch, 0);
    EXPECT_GT(toTable, toSearch);
    EXPECT_GT(toInspector, toTable);
    EXPECT_GT(stopAt(forward, find("inspectorNotes")), toTable);

    sidebar->setFocus(Qt::TabFocusReason);
    std::vector<QWidget*> backward = walk(Qt::ShiftModifier);
    // Both lists begin with the sidebar, so only the rest is turned round: {S, C, B, A} becomes
    // {S, A, B, C}.
    std::reverse(backward.begin() + 1, backward.end());
    EXPECT_EQ(backward, forward);
}

}
}
