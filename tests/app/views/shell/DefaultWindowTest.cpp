// The window at its default size shows the whole keyword table beside the inspector.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include "app/AppEnvironmentHarness.hpp"
#include "app/design/StatTile.hpp"
#include "app/keywords/KeywordTableView.hpp"
#include "app/shell/AppEnvironment.hpp"
#include "app/shell/MainWindow.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::waitUntil;

// Stores one app with three tracked keywords, shows the main window and waits for the three rows,
// so each test starts from a filled table. The shared check, expectWhole, reads the live column
// widths against the viewport and against each column's minimum. The tests then change one thing
// at a time, the window's size, the number of rows or a column's width, and drain the events
// before they measure again.
class DefaultWindowTest : public ::testing::Test {
protected:
    static constexpr AppID kApp{100001};

    DefaultWindowTest() {
        StoreApp app;
        app.id = kApp;
        app.name = "Lumo";
        const auto container = harness.container();
        container.apps().upsert(app, true, harness.net.clock->now());
        container.tracking().track(kApp, {"photo editor", "background remover", "collage"}, "us",
                                   harness.net.clock->now());
        env->setSelectedAppID(kApp);
        window.show();
        // The lookup gives null while no child has that name, so it is tested before the model is
        // read. A constructor can't use ASSERT, so a timeout is recorded as a failure and the test
        // body still runs.
        EXPECT_TRUE(waitUntil([&] { return table() && table()->model()->rowCount() == 3; }));
        testing::drainEvents();
    }

    KeywordTableView* table() const { return window.findChild<KeywordTableView*>(QStringLiteral("keywordTable")); }
    int totalWidth() const {
        int total = 0;
        for (int column = 0; column < kKeywordColumnCount; ++column) total += table()->columnWidth(column);
        return total;
    }
    // Needs a table that exists. The caller's text in when tells which layout failed, as one test
    // may check several.
    void expectWhole(const char* when) const {
        KeywordTableView* view = table();
        EXPECT_FALSE(view->horizontalScrollBar()->isVisible()) << when;
        EXPECT_LE(totalWidth(), view->viewport()->width()) << when;
        for (int column = 0; column < kKeywordColumnCount; ++column) {
            EXPECT_GE(view->columnWidth(column), view->minimumColumnWidth(static_cast<KeywordColumn>(column)))
                << when << ": " << columnSpec(static_cast<KeywordColumn>(column)).title.toStdString();
        }
    }

    // The order matters: the window holds a reference to the environment, so it is declared last
    // and destroyed first.
    testing::AppEnvironmentHarness harness;
    std::unique_ptr<AppEnvironment> env = harness.make();
    MainWindow window{*env, [] {}};
};

TEST_F(DefaultWindowTest, EveryColumnShowsBesideTheInspectorAndNotesTakesTheRoom) {
    ASSERT_EQ(window.size(), MainWindow::kDefaultSize);
    ASSERT_TRUE(window.inspectorColumn()->isVisible());
    expectWhole("default size");
    // Stricter than expectWhole, which also accepts columns narrower than the viewport: here no
    // gap may remain.
    EXPECT_EQ(totalWidth(), table()->viewport()->width());
    // Nothing above the table is cut either: the search's placeholder and the summary's texts.
    auto* search = window.findChild<QLineEdit*>(QStringLiteral("keywordSearch"));
    EXPECT_GE(search->width(), search->fontMetrics().horizontalAdvance(search->placeholderText()) + 24);
    const QWidget* summary = window.findChild<QWidget*>(QStringLiteral("keywordSummary"));
    for (const QLabel* label : summary->findChildren<QLabel*>()) {
        const std::string text = label->text().toStdString();
        // A wrapped label can lose lines, so its height is checked for its present width. An
        // unwrapped one can only be cut sideways.
        if (label->wordWrap()) {
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << text;
        } else {
            EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << text;
        }
    }
    for (const FittedValue* value : summary->findChildren<FittedValue*>()) {
        EXPECT_GE(value->width(), value->minimumSizeHint().width()) << value->text().toStdString();
    }

    window.resize(1900, 900);
    testing::drainEvents();
    expectWhole("wide");
    EXPECT_EQ(totalWidth(), table()->viewport()->width());
    const int notes = static_cast<int>(KeywordColumn::notes);
    // At 1900 pixels the columns still fill the viewport, and notes has grown past its ideal
    // width.
    EXPECT_GT(table()->columnWidth(notes), columnSpec(KeywordColumn::notes).idealWidth);
}

// A list longer than the pane brings the vertical scroll bar, whose width the columns give up.
TEST_F(DefaultWindowTest, EveryColumnStillShowsWhenTheListScrolls) {
    std::vector<std::string> terms;
    for (int i = 0; i < 60; ++i) terms.push_back("photo filter " + std::to_string(i));
    harness.container().tracking().track(kApp, terms, "us", harness.net.clock->now());
    // The 60 new terms join the fixture's 3, which gives 63 rows.
    ASSERT_TRUE(waitUntil([&] { return table()->model()->rowCount() == 63; }));
    testing::drainEvents();
    // Without the bar the viewport would keep its full width, and the check below would prove
    // nothing new.
    ASSERT_TRUE(table()->verticalScrollBar()->isVisible());
    expectWhole("scrolling");
}

TEST_F(DefaultWindowTest, AColumnTheUserSizesKeepsItsWidthAndNeverGoesBelowItsMinimum) {
    QHeaderView* header = table()->horizontalHeader();
    const int keyword = static_cast<int>(KeywordColumn::keyword);
    const int position = static_cast<int>(KeywordColumn::position);
    // The columns already fill the viewport at the default size, so these 8 pixels must come from
    // other columns.
    const int widened = table()->columnWidth(keyword) + 8;
    header->resizeSection(keyword, widened);
    testing::drainEvents();
    EXPECT_EQ(table()->columnWidth(keyword), widened);
    expectWhole("a column widened");

    header->resizeSection(position, 10);
    testing::drainEvents();
    // The request for 10 pixels ends at the column's minimum, and the width set earlier for the
    // keyword column survives this second layout.
    EXPECT_EQ(table()->columnWidth(position), table()->minimumColumnWidth(KeywordColumn::position));
    EXPECT_EQ(table()->columnWidth(keyword), widened);
    expectWhole("a column narrowed");
}

}
}
