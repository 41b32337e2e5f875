// The program as a screen reader meets it: the accessible trees of the main window in each of its
// sections, of the settings window on each tab and of the about box's acknowledgements, walked as
// assistive technology walks them. Every object that can take the focus has a name, a window is a
// window, and the keyword table's cells say what they draw.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "app/views/ChildByName.hpp"
#include "app/AppEnvironmentHarness.hpp"
#include "app/keywords/KeywordSort.hpp"
#include "app/shell/KestravoApplication.hpp"
#include "app/shell/MainWindow.hpp"
#include "app/shell/SettingsWindow.hpp"
#include "kit/ui/HazelSegmented.hpp"
#include "kit/ui/PalvenorAboutView.hpp"
#include "kit/ui/PalvenorAcknowledgementsView.hpp"
#include "kit/ui/PalvenorLinkButton.hpp"
#include "models/DayKey.hpp"
#include "store/InsightRepository.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::waitUntil;

constexpr AppID kApp{7};

// Where an object sits, by its widgets' object names or else their classes, for a failure to say.
QString pathOf(QAccessibleInterface* object) {
    QStringList steps;
    for (QAccessibleInterface* step = object; step; step = step->parent()) {
        const QObject* owner = step->object();
        if (!owner) continue;
        steps.prepend(owner->objectName().isEmpty() ? QString::fromLatin1(owner->metaObject()->className())
                                                    : owner->objectName());
        if (owner->isWidgetType() && static_cast<const QWidget*>(owner)->isWindow()) break;
    }
    return steps.join(QStringLiteral(" > "));
}

// Objects a screen reader can move the focus to that it would announce without a name, shown or
// not (a hidden one shows later). Items of tables and lists are read by their own texts, and a
// combo box's popup list by the combo box's name.
void collectUnnamed(QAccessibleInterface* object, QStringList& unnamed) {
    const QAccessible::Role role = object->role();
    if (object->state().focusable && object->text(QAccessible::Name).trimmed().isEmpty()) {
        unnamed << pathOf(object) + QStringLiteral(" (role %1)").arg(int(role));
    }
    const bool holdsItems = role == QAccessible::Table || role == QAccessible::Tree || role == QAccessible::List ||
                            role == QAccessible::ComboBox;
    if (holdsItems) return;
    for (int index = 0; index < object->childCount(); ++index) {
        if (QAccessibleInterface* child = object->child(index)) collectUnnamed(child, unnamed);
    }
}

// One line per object, none when all are named.
std::string unnamedFocusable(QWidget* window) {
    QStringList unnamed;
    collectUnnamed(QAccessible::queryAccessibleInterface(window), unnamed);
    return unnamed.join(QLatin1Char('\n')).toStdString();
}

class ScreenReaderTest : public ::testing::Test {
protected:
    ScreenReaderTest() {
        // The rows' trends are read over the database's own last 90 days.
        harness.net.clock->set(SystemNow().now());
        StoreApp app;
        app.id = kApp;
        app.name = "Grid Art";
        app.developerName = "Lumo";
        container.apps().upsert(app, true, now());
        keywordId = container.tracking().track(kApp, {"grid art"}, "us", now()).front();
        const std::string today = DayKey::from(now());
        container.ranks().upsert({{kApp, keywordId, "us", *DayKey::adding(-6, today), 9},
                                  {kApp, keywordId, "us", *DayKey::adding(-3, today), 6},
                                  {kApp, keywordId, "us", today, 4}});
        std::vector<Competitor> apps(3);
        for (std::size_t i = 0; i < apps.size(); ++i) {
            apps[i].id = AppID{std::int64_t(100 + i)};
            apps[i].name = std::vector<std::string>{"Pixel Grid", "Canvas Pro", "Sketchbook"}[i];
        }
        container.reads().upsert(RankedSearch("grid art", "us", now(), {apps[0].id, apps[1].id, apps[2].id}, apps,
                                              240, SearchSource::itunes),
                                 keywordId);
        container.scores().upsert(
            {.keywordId = keywordId, .country = "us", .day = today, .popularity = 42, .difficulty = 30});
        InsightRepository(container.database())
            .upsert({.appId = kApp,
                     .keywordId = keywordId,
                     .country = "us",
                     .day = today,
                     .opportunity = 60,
                     .classification = OpportunityClassification::goodTarget});

        window.resize(1280, 800);
        window.show();
        env->setSelectedAppID(kApp);
        EXPECT_TRUE(waitUntil([&] { return table()->model()->rowCount() == 1; }));
        table()->selectRow(0);
        EXPECT_TRUE(waitUntil([&] { return find<QWidget>("inspectorTerm")->isVisible(); }));
    }

    Date now() const { return harness.net.clock->now(); }
    template <typename T = QWidget> T* find(const char* name) const { return testing::child<T>(window, name); }
    QTableView* table() const { return find<QTableView>("keywordTable"); }
    QString cellName(KeywordColumn column) const {
        QAccessibleInterface* cells = QAccessible::queryAccessibleInterface(table());
        return cells->tableInterface()->cellAt(0, int(column))->text(QAccessible::Name);
    }

    testing::AppEnvironmentHarness harness;
    EngineContainer container = harness.container();
    std::int64_t keywordId = 0;
    std::unique_ptr<AppEnvironment> env = harness.make();
    MainWindow window{*env, [] {}};
};

TEST_F(ScreenReaderTest, EveryFocusableObjectOfTheMainWindowHasANameInEverySection) {
    EXPECT_EQ(unnamedFocusable(&window), "") << "keywords";
    QList<QAbstractButton*> sections = find<palvenor::HazelSegmented>("sectionPicker")->segments();
    // Back to the first section at the end, with nothing selected in it any more.
    sections << sections.front();
    for (QAbstractButton* section : sections) {
        section->click();
        testing::drainEvents();
        EXPECT_EQ(unnamedFocusable(&window), "") << section->text().toStdString();
    }
}

TEST_F(ScreenReaderTest, EveryFocusableObjectOfTheSettingsHasANameOnEveryTab) {
    SettingsWindow settings(*env);
    settings.show();
    for (int tab = 0; tab < settings.tabs()->count(); ++tab) {
        settings.tabs()->setCurrentIndex(tab);
        testing::drainEvents();
        EXPECT_EQ(unnamedFocusable(&settings), "") << settings.tabs()->tabText(tab).toStdString();
    }
}

// A trend and the apps ranking are drawn, not written: their cells say what the drawing shows.
TEST_F(ScreenReaderTest, TheTrendAndTheAppsInRankingCellsSayWhatTheyShow) {
    EXPECT_EQ(cellName(KeywordColumn::trend), QStringLiteral(u"#9 \u2192 #4 over 30 days"));
    EXPECT_EQ(cellName(KeywordColumn::appsInRanking), QStringLiteral("240 apps: Pixel Grid, Canvas Pro, Sketchbook"));
}

// The details column scrolls by keys: when the keyboard brings the focus there it shows the ring.
TEST_F(ScreenReaderTest, TheKeywordDetailsShowWhenTheyHaveTheFocus) {
    auto* details = find<QScrollArea>("inspectorContent");
    QAccessibleInterface* announced = QAccessible::queryAccessibleInterface(details);
    EXPECT_EQ(announced->text(QAccessible::Name), QStringLiteral("Keyword details"));
    const QImage before = details->grab().toImage();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    details->setFocus(Qt::TabFocusReason);
    window.setAttribute(Qt::WA_KeyboardFocusChange);
    testing::drainEvents();
    ASSERT_TRUE(details->hasFocus());
    const QImage after = details->grab().toImage();
    // The ring runs just inside the edge.
    const QPoint edge(1, details->height() / 2);
    EXPECT_NE(after.pixelColor(edge), before.pixelColor(edge));
}

TEST_F(ScreenReaderTest, TheAcknowledgementsAreAWindowHoldingTheirText) {
    wireFamilyKit();
    find<QAction>("aboutAction")->trigger();
    palvenor::PalvenorAboutView* about = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == QLatin1String("aboutWindow")) about = qobject_cast<palvenor::PalvenorAboutView*>(top);
    }
    ASSERT_NE(about, nullptr);
    about->acknowledgementsLink()->click();
    palvenor::PalvenorAcknowledgementsView* notices = about->acknowledgementsView();
    ASSERT_NE(notices, nullptr);
    QAccessibleInterface* announced = QAccessible::queryAccessibleInterface(notices);
    EXPECT_EQ(announced->role(), QAccessible::Window);
    EXPECT_EQ(announced->text(QAccessible::Name), QStringLiteral("Acknowledgements"));
    auto* text = notices->findChild<QPlainTextEdit*>();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_TRUE(text->toPlainText().contains(QStringLiteral("The MIT License")));
    EXPECT_EQ(unnamedFocusable(notices), "");
    about->close();
}

}
}
