// The window's columns and the keyword table's columns keep their width ranges; the window opens
// at 1280 × 800 where the screen allows; at the width where every column shows beside the
// inspector, it does; and the inspector never scrolls sideways.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>

#include "app/views/ChildByName.hpp"
#include "app/AppEnvironmentHarness.hpp"
#include "app/design/SelectableText.hpp"
#include "app/design/StatTile.hpp"
#include "app/keywords/KeywordTableDelegate.hpp"
#include "app/keywords/KeywordTableView.hpp"
#include "app/shell/AppEnvironment.hpp"
#include "app/shell/MainWindow.hpp"
#include "kit/ui/HazelSegmented.hpp"
#include "kit/ui/KitLabel.hpp"
#include "models/DayKey.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::waitUntil;

// Measures the main window's layout over a seeded store: column ranges, opening size, scroll bars
// and whether texts fit their widgets. The fixture tracks three keywords for one app, selects it
// and waits for three rows, so a test body starts on a loaded table. Tests then resize the window,
// let the events run and read the geometry, since the layout follows in the event loop. idealSize
// is the size at which the sidebar, table and inspector each have their ideal width. Dates and
// ages are counted from the harness clock.
class WindowWidthsTest : public ::testing::Test {
protected:
    static constexpr AppID kApp{100001};

    WindowWidthsTest() {
        StoreApp app;
        app.id = kApp;
        app.name = "Lumo";
        harness.container().apps().upsert(app, true, now());
        keyword = seedKeyword("photo editor", "us");
        // These two get no positions, scores or reads, unlike the seeded keyword; together they
        // make the three rows waited for below.
        harness.container().tracking().track(kApp, {"background remover", "collage"}, "us", now());
        env->setSelectedAppID(kApp);
        window.show();
        // GoogleTest's ASSERT macros cannot be used in a constructor, so a timeout is recorded
        // here and the test body still runs.
        EXPECT_TRUE(waitUntil([&] { return table() && table()->model()->rowCount() == 3; }));
        testing::drainEvents();
    }

    Date now() const { return harness.net.clock->now(); }
    // The sidebar, the keyword table and the inspector side by side, each at its ideal width.
    static QSize idealSize() {
        // Two handles lie between the three columns, and their width depends on the style, so it
        // is asked for and not assumed.
        const int handle = QApplication::style()->pixelMetric(QStyle::PM_SplitterWidth);
        return {MainWindow::kSidebarIdeal + handle + KeywordTableView::idealWidth() + handle +
                    MainWindow::kInspectorIdeal,
                800};
    }
    // A keyword with a month of positions and scores, and a read whose apps have long names.
    std::int64_t seedKeyword(const std::string& term, const std::string& country) const {
        const auto container = harness.container();
        const std::int64_t id = container.tracking().track(kApp, {term}, country, now()).front();
        std::vector<RankPoint> points;
        // Day 0 is today, at position 1 and popularity 40; day 29 is the oldest, at position 1 +
        // 29 * 3 = 88 and popularity 69.
        for (int back = 0; back < 30; ++back) {
            const std::string day = *DayKey::adding(-back, DayKey::from(now()));
            points.push_back({kApp, id, country, day, 1 + back * 3});
            KeywordScore score;
            score.keywordId = id;
            score.country = country;
            score.day = day;
            score.popularity = 40 + back;
            score.difficulty = 60;
            container.scores().upsert(score);
        }
        container.ranks().upsert(points);
        std::vector<Competitor> competitors;
        for (std::int64_t i = 0; i < 10; ++i) {
            Competitor competitor;
            competitor.id = AppID{200 + i};
            competitor.name = "Photoshop Express: Photo & Video Editor with Filters " + std::to_string(i);
            competitor.developerName = "A Developer With A Long Name Incorporated";
            competitors.push_back(competitor);
        }
        container.reads().upsert(
            RankedSearch(term, country, now(), {AppID{200}, kApp}, competitors, 2, SearchSource::itunes), id);
        return id;
    }

    KeywordTableView* table() const { return testing::child<KeywordTableView>(window, QStringLiteral("keywordTable")); }
    // In splitter order: sidebar, section, inspector, so front() is the sidebar and back() the
    // inspector. QSplitter reports 0 for a hidden one.
    QList<int> columnWidths() const { return testing::child<QSplitter>(window, QStringLiteral("mainSplit"))->sizes(); }
    // Fails when the window does not take the exact size, for instance one below its minimum. The
    // ASSERT ends this helper only, not the test.
    void resize(QSize size) {
        window.resize(size);
        testing::drainEvents();
        ASSERT_EQ(window.size(), size);
    }
    // Asks for no horizontal bar, no column below its ideal width, and columns that add up to
    // exactly the viewport, so that none is cut and no gap is left. The viewport excludes a
    // visible vertical bar, so the same check serves a long list.
    void expectNoSidewaysScroll(const char* when) const {
        KeywordTableView* view = table();
        EXPECT_FALSE(view->horizontalScrollBar()->isVisible()) << when;
        int total = 0;
        for (int column = 0; column < kKeywordColumnCount; ++column) {
            const auto& spec = columnSpec(static_cast<KeywordColumn>(column));
            EXPECT_GE(view->columnWidth(column), spec.idealWidth) << when << ": " << spec.title.toStdString();
            total += view->columnWidth(column);
        }
        EXPECT_EQ(total, view->viewport()->width()) << when;
    }

    testing::AppEnvironmentHarness harness;
    std::unique_ptr<AppEnvironment> env = harness.make();
    std::int64_t keyword = 0;
    // Declared last, so that it is destroyed before the environment it was given. The settings
    // callback is empty, as no test here opens the settings.
    MainWindow window{*env, [] {}};
};

TEST_F(WindowWidthsTest, TheColumnsKeepTheirRanges) {
    struct Column {
        const char* title;
        // A maximum of 0 is below the minimum, so it can only mean a column without an upper
        // limit.
        int minimum, ideal, maximum;
    };
    // In the order of KeywordColumn, because the loop below casts the index to it. A new column
    // needs its row here at the same place, or rows and columns no longer match.
    const Column columns[] = {{"Keyword", 160, 220, 0},     {"Notes", 60, 120, 0},
                              {"Last", 60, 80, 110},        {"Popularity", 110, 120, 150},
                              {"Difficulty", 110, 120, 150}, {"Position", 80, 100, 130},
                              {"Trend", 80, 90, 110},       {"Apps in Ranking", 150, 190, 0},
                              {"Opportunity", 120, 140, 180}};
    for (int index = 0; index < kKeywordColumnCount; ++index) {
        const auto column = static_cast<KeywordColumn>(index);
        const KeywordColumnSpec& spec = columnSpec(column);
        const Column& expected = columns[index];
        EXPECT_EQ(spec.title, QString::fromLatin1(expected.title));
        EXPECT_EQ(std::tuple(spec.minWidth, spec.idealWidth, spec.maxWidth),
                  std::tuple(expected.minimum, expected.ideal, expected.maximum))
            << expected.title;
        // Every title fits its column's minimum, also beside the sort indicator.
        table()->sortByColumn(index, Qt::AscendingOrder);
        EXPECT_EQ(table()->minimumColumnWidth(column), expected.minimum) << expected.title;
    }

    EXPECT_EQ(window.minimumSize(), QSize(1040, 640));
    const QWidget* sidebar = testing::child<QSplitter>(window, QStringLiteral("mainSplit"))->widget(0);
    EXPECT_EQ(std::pair(sidebar->minimumWidth(), sidebar->maximumWidth()), std::pair(210, 320));
    const QWidget* inspector = testing::child<QSplitter>(window, QStringLiteral("mainSplit"))->widget(2);
    EXPECT_EQ(std::pair(inspector->minimumWidth(), inspector->maximumWidth()), std::pair(340, 560));

    // The side columns give way to their minimums before the section is squeezed, also in a
    // section without the inspector.
    resize(MainWindow::kMinimumSize);
    // Of the 1040 across, the sides keep 210 + 340 = 550, which leaves 490 less the two handles
    // for the section.
    EXPECT_EQ(columnWidths().front(), 210);
    EXPECT_EQ(columnWidths().back(), 340);
    // Widened again first, so that the sidebar has width to give up once more in the ratings
    // section.
    resize(idealSize());
    testing::child<palvenor::HazelSegmented>(window, QStringLiteral("sectionPicker"))->segments().at(3)->click();
    testing::drainEvents();
    ASSERT_EQ(window.content()->objectName(), QStringLiteral("ratingsSection"));
    resize(MainWindow::kMinimumSize);
    EXPECT_EQ(columnWidths().front(), 210);
    EXPECT_LE(window.content()->minimumSizeHint().width(), window.content()->width());
}

// Smaller only where the screen's free area is smaller, and never below the minimum size.
TEST_F(WindowWidthsTest, TheWindowOpensAt1280By800) {
    // Width and height are limited separately: each is the smaller of the free area and 1280 or
    // 800, then raised to at least 1040 or 640. So 1366 × 768 gives 1280 × 768, and 1024 × 600
    // gives 1040 × 640, larger than the area itself.
    const std::pair<QSize, QSize> cases[] = {
        {{3840, 2160}, {1280, 800}}, {{1920, 1080}, {1280, 800}}, {{1280, 800}, {1280, 800}},
        {{1366, 768}, {1280, 768}},  {{1200, 1000}, {1200, 800}}, {{1024, 600}, {1040, 640}},
    };
    for (const auto& [freeArea, size] : cases) {
        EXPECT_EQ(MainWindow::firstSize(freeArea), size) << freeArea.width() << "x" << freeArea.height();
    }
}

TEST_F(WindowWidthsTest, AtItsIdealWidthEveryColumnShowsBesideTheInspector) {
    resize(idealSize());
    ASSERT_TRUE(window.inspectorColumn()->isVisible());
    EXPECT_EQ(columnWidths().front(), MainWindow::kSidebarIdeal);
    EXPECT_EQ(columnWidths().back(), MainWindow::kInspectorIdeal);
    expectNoSidewaysScroll("ideal width");

    // A list longer than the pane brings the vertical scroll bar, and every column still shows.
    std::vector<std::string> terms;
    for (int i = 0; i < 60; ++i) terms.push_back("photo filter " + std::to_string(i));
    harness.container().tracking().track(kApp, terms, "us", harness.net.clock->now());
    ASSERT_TRUE(waitUntil([&] { return table()->model()->rowCount() == 63; }));
    testing::drainEvents();
    // The bar takes its width from the viewport, so the check after it shows that the columns'
    // ideal widths still fit in what remains.
    ASSERT_TRUE(table()->verticalScrollBar()->isVisible());
    expectNoSidewaysScroll("scrolling");
}

// Nothing above the table overlaps or is cut, down to the window's minimum size; where the row has
// room, the search's placeholder shows whole.
TEST_F(WindowWidthsTest, TheKeywordScreenFitsItsColumnDownToTheMinimumSize) {
    for (const QSize size : {QSize(1280, 800), MainWindow::kMinimumSize}) {
        resize(size);
        const std::string when = std::to_string(size.width());
        const QWidget* screen = window.content();
        EXPECT_LE(screen->minimumSizeHint().width(), screen->width()) << when;
        const auto* search = testing::child<QLineEdit>(window, QStringLiteral("keywordSearch"));
        // Starts as an empty rectangle, which intersects nothing, so the first control passes.
        // Each later one is compared with the sibling before it in child order.
        QRect previous;
        for (const QWidget* control : search->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            EXPECT_FALSE(control->geometry().intersects(previous)) << when << ": " << control->objectName().toStdString();
            EXPECT_GE(control->width(), control->minimumSizeHint().width()) << when;
            previous = control->geometry();
        }
        const QWidget* summary = testing::child<QWidget>(window, QStringLiteral("keywordSummary"));
        for (const QLabel* label : summary->findChildren<QLabel*>()) {
            EXPECT_GE(label->width(), label->minimumSizeHint().width()) << when << ": " << label->text().toStdString();
            // A label that wraps can be wide enough and still lose its last line, so the height
            // needed at its actual width counts too.
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << when << ": " << label->text().toStdString();
        }
        for (const FittedValue* value : summary->findChildren<FittedValue*>()) {
            EXPECT_GE(value->width(), value->minimumSizeHint().width()) << when << ": " << value->text().toStdString();
        }
    }
    const auto* search = testing::child<QLineEdit>(window, QStringLiteral("keywordSearch"));
    // Back to the wider size, as the loop ends at the minimum, where the placeholder may be cut.
    resize(QSize(1280, 800));
    EXPECT_GE(search->width(), search->fontMetrics().horizontalAdvance(search->placeholderText()) + 24);
}

// A storefront without keywords: the empty state's description is drawn whole beside the inspector,
// in the window as it opens and at its other widths.
TEST_F(WindowWidthsTest, TheEmptyStateShowsItsWholeDescription) {
    // All seeded keywords are in "us", so "gb" has none.
    env->setSelectedCountry("gb");
    const QLabel* description = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        description = testing::optionalChild<QLabel>(window, QStringLiteral("keywordsEmptyDescription"));
        return description && description->isVisible();
    }));
    EXPECT_TRUE(description->text().endsWith(QStringLiteral(", or see which keywords you already rank for.")));
    for (const QSize size : {MainWindow::kFirstSize, MainWindow::kMinimumSize, idealSize()}) {
        resize(size);
        ASSERT_TRUE(window.inspectorColumn()->isVisible());
        EXPECT_GE(description->height(), description->heightForWidth(description->width())) << size.width();
    }
}

// Also for a term that cannot wrap and a storefront with a long name, with the column at its
// narrowest and its widest.
TEST_F(WindowWidthsTest, WithAKeywordOpenTheInspectorNeverScrollsSideways) {
    const std::int64_t longTerm = seedKeyword("photoeditorwithfiltersandstickersforstories", "vc");
    QSplitter* split = testing::child<QSplitter>(window, QStringLiteral("mainSplit"));
    for (const auto& [id, country] : {std::pair(keyword, "us"), std::pair(longTerm, "vc")}) {
        env->setSelectedCountry(country);
        env->setSelectedKeywordId(id);
        QScrollArea* inspector = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            inspector = testing::optionalChild<QScrollArea>(*window.inspectorColumn(), QStringLiteral("inspectorContent"));
            // The order of the conditions matters: the term is looked up inside the inspector, so
            // that has to exist first. An empty term means the keyword is not shown yet.
            return inspector && inspector->isVisible() &&
                   testing::child<SelectableText>(*inspector, QStringLiteral("inspectorTerm"))->text().size() > 0;
        }));
        for (const int column : {MainWindow::kInspectorMinimum, MainWindow::kInspectorMaximum}) {
            resize(idealSize());
            QList<int> sizes = split->sizes();
            // The section takes or gives the difference, so the sum stays the same. From an
            // inspector of 400, say, going to 340 adds 60 to the section and going to 560 takes
            // 160 from it. This has to run before sizes[2] is overwritten.
            sizes[1] += sizes[2] - column;
            sizes[2] = column;
            split->setSizes(sizes);
            testing::drainEvents();
            for (const QSize size : {idealSize(), MainWindow::kFirstSize, MainWindow::kMinimumSize}) {
                resize(size);
                const std::string when = country + std::string(" in a column of ") + std::to_string(column) +
                                         " at " + std::to_string(size.width());
                EXPECT_GE(columnWidths().back(), MainWindow::kInspectorMinimum) << when;
                EXPECT_GE(columnWidths().front(), MainWindow::kSidebarMinimum) << when;
                EXPECT_TRUE(inspector->verticalScrollBar()->isVisible()) << when;
                EXPECT_FALSE(inspector->horizontalScrollBar()->isVisible()) << when;
                // Checked besides the bar: content wider than the viewport would be cut even with
                // no bar to show it.
                EXPECT_LE(inspector->widget()->width(), inspector->viewport()->width()) << when;
                // The term is whole; the storefront's line is one line, elided where it cannot fit,
                // and read aloud whole.
                const auto* term = testing::child<SelectableText>(*inspector, QStringLiteral("inspectorTerm"));
                EXPECT_LE(term->document()->size().width(), term->width()) << when;
                const auto* market = testing::child<palvenor::KitLabel>(*inspector, QStringLiteral("inspectorMarket"));
                EXPECT_LT(market->height(), 2 * market->fontMetrics().lineSpacing()) << when;
                EXPECT_LE(market->fontMetrics().horizontalAdvance(market->shownText()), market->contentsRect().width())
                    << when;
                // Qt takes a non-const QObject here, hence the cast. shownText() may be elided,
                // but the accessible name has to be the full text().
                EXPECT_EQ(QAccessible::queryAccessibleInterface(const_cast<palvenor::KitLabel*>(market))
                              ->text(QAccessible::Name),
                          market->text())
                    << when;
                // The long storefront name in the narrowest column has to end in an ellipsis
                // (U+2026); otherwise the eliding checks above would never have met a text that is
                // too long.
                if (std::string(country) == "vc" && column == MainWindow::kInspectorMinimum) {
                    EXPECT_TRUE(market->shownText().endsWith(QChar(0x2026))) << when;
                }
            }
        }
    }
}

// The widest text ("59 min. ago") too.
TEST_F(WindowWidthsTest, TheLastColumnShowsItsTextsWholeAtItsIdealWidth) {
    const auto container = harness.container();
    // The third row is the seeded keyword, read at the clock's present time, which gives "0 sec.
    // ago".
    const std::pair<const char*, std::chrono::seconds> reads[] = {{"background remover", std::chrono::minutes(59)},
                                                                  {"collage", std::chrono::seconds(59)}};
    for (const auto& [term, age] : reads) {
        // The fixture already tracks these terms, so this finds their ids and adds no row.
        const std::int64_t id = container.keywords().findOrCreate(term, now());
        container.reads().upsert(RankedSearch(term, "us", now() - age, {}, {}, 0, SearchSource::itunes), id);
        container.ranks().upsert({{kApp, id, "us", DayKey::from(now() - age), std::nullopt}});
    }
    resize(idealSize());
    const QAbstractItemModel* rows = table()->model();
    const int last = static_cast<int>(KeywordColumn::last);
    QStringList texts;
    // The texts are sorted before comparing, so the table's row order does not matter; "min" sorts
    // before "sec". The wait covers the time until the stored reads reach the model.
    ASSERT_TRUE(waitUntil([&] {
        texts.clear();
        for (int row = 0; row < rows->rowCount(); ++row) texts.append(rows->index(row, last).data().toString());
        texts.sort();
        return texts == QStringList{QStringLiteral("0 sec. ago"), QStringLiteral("59 min. ago"),
                                    QStringLiteral("59 sec. ago")};
    })) << texts.join(u',').toStdString();
    testing::drainEvents();
    for (int row = 0; row < rows->rowCount(); ++row) {
        const QModelIndex index = rows->index(row, last);
        // lineText is the text as the delegate fits it to the cell's rectangle, so any eliding
        // makes it differ from the model's text.
        EXPECT_EQ(KeywordTableDelegate::lineText(index, table()->visualRect(index)).toStdString(),
                  index.data().toString().toStdString());
    }
}

TEST_F(WindowWidthsTest, AColumnTheUserSizesKeepsItsWidthAndNeverGoesBelowItsMinimum) {
    resize(idealSize());
    QHeaderView* header = table()->horizontalHeader();
    const int keywordColumn = static_cast<int>(KeywordColumn::keyword);
    const int position = static_cast<int>(KeywordColumn::position);
    // The 8 more have to come from the other columns, as the window keeps its width and no scroll
    // bar may appear.
    const int widened = table()->columnWidth(keywordColumn) + 8;
    header->resizeSection(keywordColumn, widened);
    testing::drainEvents();
    EXPECT_EQ(table()->columnWidth(keywordColumn), widened);
    EXPECT_FALSE(table()->horizontalScrollBar()->isVisible());

    // 10 is far below the minimum of 80, so the width stops at minimumColumnWidth.
    header->resizeSection(position, 10);
    testing::drainEvents();
    EXPECT_EQ(table()->columnWidth(position), table()->minimumColumnWidth(KeywordColumn::position));
    // The width the position column gave up must not change the keyword column, which keeps what
    // the user set.
    EXPECT_EQ(table()->columnWidth(keywordColumn), widened);
}

}
}
