#include "app/research/KeywordInspectorView.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineSeries>
#include <QScatterSeries>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include "app/design/Card.hpp"
#include "app/design/SelectableText.hpp"
#include "app/design/StatTile.hpp"
#include "app/research/ApplePopularityHistoryModel.hpp"
#include "app/research/KeywordInspectorViewModel.hpp"
#include "app/research/NotesField.hpp"
#include "app/research/PositionChartView.hpp"
#include "kit/ui/HazelSegmented.hpp"
#include "support/ResearchWorld.hpp"

namespace kestravo {
namespace {

using testing::waitUntil;

// App 1 tracks "photo editor" in us with a week of ranks, a score, an insight and a read.
class KeywordInspectorViewTest : public testing::ResearchWorld {
protected:
    KeywordInspectorViewTest() {
        addApp(1, "Snap");
        keyword = track(1, "photo editor");
        for (int day = 0; day < 40; ++day)
            rank(1, keyword, "us", dayBefore(today(), day),
                 day % 10 == 3 ? std::nullopt : std::optional<std::int64_t>(5 + day));
        score(keyword, "us", today(), 42, 45);
        insight(1, keyword, "us", 64);
        read(keyword, "photo editor", "us", {5, 1, 6});
        view.resize(420, 1400);
        view.show();
    }

    ResearchSelection selected() const {
        ResearchSelection selection;
        selection.appId = AppID{1};
        selection.keywordId = keyword;
        return selection;
    }
    void showSelected() {
        view.setSelection(selected());
        view.setSelectedRow(container.tracking().trackedRows(AppID{1}, "us").front());
        ASSERT_TRUE(waitUntil([&] { return model.term() && !model.isLoading(); }));
        testing::drainEvents();
    }
    template <typename T> T* find(const QString& name) const { return view.findChild<T*>(name); }
    QString tileValue(const char* title) const {
        return find<StatTile>(QStringLiteral("inspectorTile") + QLatin1String(title))->valueView()->text();
    }

    std::int64_t keyword = 0;
    KeywordInspectorViewModel model{container, jobs};
    ApplePopularityHistoryModel apple{CorpusService(db, nullptr, {}, std::nullopt, harness.clock), jobs};
    KeywordInspectorView view{model, apple, nullptr};
};

TEST_F(KeywordInspectorViewTest, WithoutAKeywordShowsThePlaceholder) {
    view.setSelection({});
    testing::drainEvents();
    auto* pages = view.findChild<QStackedWidget*>();
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("inspectorEmpty"));
}

TEST_F(KeywordInspectorViewTest, ShowsTheLoadedKeywordWithItsTilesAndCards) {
    showSelected();
    EXPECT_EQ(view.findChild<QStackedWidget*>()->currentWidget()->objectName(), QStringLiteral("inspectorContent"));
    const auto* term = find<SelectableText>(QStringLiteral("inspectorTerm"));
    EXPECT_EQ(term->text(), QStringLiteral("photo editor"));
    EXPECT_EQ(term->accessibleName(), term->text());
    EXPECT_EQ(tileValue("Rank"), QStringLiteral("#5"));
    EXPECT_EQ(tileValue("Opportunity"), QStringLiteral("64"));
    EXPECT_EQ(tileValue("Popularity"), QStringLiteral("\u224842"));
    EXPECT_EQ(tileValue("Difficulty"), QStringLiteral("45"));
    for (const char* card :
         {"inspectorOpportunityCard", "inspectorPopularityCard", "inspectorDifficultyCard", "inspectorTopAppsCard"}) {
        EXPECT_TRUE(find<Card>(QLatin1String(card))->isVisible()) << card;
    }
    EXPECT_EQ(view.findChildren<QWidget*>(QStringLiteral("competitorRow")).size(), 3);
    EXPECT_EQ(view.findChildren<QWidget*>(QStringLiteral("competitorYou")).size(), 1);
    EXPECT_TRUE(find<NotesField>(QStringLiteral("inspectorNotes"))->isVisible());
}

// The details are made with the first keyword; a view made over a model that already holds one
// shows it from the start, as the one that loaded it does.
TEST_F(KeywordInspectorViewTest, AViewMadeOverALoadedModelShowsItsKeyword) {
    showSelected();
    KeywordInspectorView late{model, apple, nullptr};
    testing::drainEvents();
    ASSERT_EQ(late.findChild<QStackedWidget*>()->currentWidget()->objectName(), QStringLiteral("inspectorContent"));
    EXPECT_EQ(late.findChild<SelectableText*>(QStringLiteral("inspectorTerm"))->text(), QStringLiteral("photo editor"));
    for (const char* title : {"Opportunity", "Popularity", "Difficulty"}) {
        const QString name = QStringLiteral("inspectorTile") + QLatin1String(title);
        EXPECT_EQ(late.findChild<StatTile*>(name)->valueView()->text(), tileValue(title)) << title;
    }
    EXPECT_EQ(late.findChildren<QWidget*>(QStringLiteral("competitorRow")).size(), 3);
}

TEST_F(KeywordInspectorViewTest, WithoutScoreOrInsightTheirCardsStayAwayAndTheTilesShowDashes) {
    const auto bare = track(1, "bare");
    auto selection = selected();
    selection.keywordId = bare;
    view.setSelection(selection);
    view.setSelectedRow(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return model.term() == "bare" && !model.isLoading(); }));
    testing::drainEvents();
    EXPECT_FALSE(find<Card>(QStringLiteral("inspectorOpportunityCard"))->isVisible());
    EXPECT_FALSE(find<Card>(QStringLiteral("inspectorPopularityCard"))->isVisible());
    EXPECT_FALSE(find<Card>(QStringLiteral("inspectorDifficultyCard"))->isVisible());
    EXPECT_TRUE(find<Card>(QStringLiteral("inspectorTopAppsCard"))->isVisible());
    EXPECT_EQ(tileValue("Rank"), QStringLiteral("200+"));
    EXPECT_EQ(tileValue("Difficulty"), QStringLiteral("\u2014"));
    EXPECT_FALSE(find<NotesField>(QStringLiteral("inspectorNotes"))->isVisible());
}

// The inspector column at its narrowest: every card fits its width, so nothing scrolls sideways and
// no widget is squeezed below what it needs to show its text.
TEST_F(KeywordInspectorViewTest, EveryCardFitsTheNarrowestColumn) {
    view.resize(340, 1400);
    showSelected();
    auto* scroll = find<QScrollArea>(QStringLiteral("inspectorContent"));
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    for (auto* widget : scroll->widget()->findChildren<QWidget*>()) {
        if (!widget->isVisible() || widget->inherits("QScrollBar")) continue;
        EXPECT_LE(widget->minimumSizeHint().width(), widget->width())
            << widget->metaObject()->className() << " " << widget->objectName().toStdString() << " "
            << widget->accessibleName().toStdString();
    }
}

// The lines the field is high enough to show.
int shownLines(const NotesField& field) {
    const int line = field.fontMetrics().lineSpacing();
    return (field.viewport()->height() - int(2 * field.document()->documentMargin()) + line / 2) / line;
}

// A note of one or two lines shows whole, with no scroll arrows beside it.
TEST(NotesFieldTest, ShortNotesShowWithoutAScrollBar) {
    for (const char* notes : {"", "Push in the spring campaign", "first line\nsecond line"}) {
        SCOPED_TRACE(notes);
        NotesField field;
        field.resize(260, field.sizeHint().height());
        field.show();
        field.showNotes(std::nullopt, std::string(notes));
        testing::drainEvents();
        EXPECT_FALSE(field.verticalScrollBar()->isVisible());
    }
}

// Whatever the order in which a note and the field's width come, the field is as high as the
// note's lines at its present width, up to three: set before the field has a width, while it is
// wide, and after it narrowed or widened.
TEST(NotesFieldTest, TheFieldFitsTheLinesOfEveryWidth) {
    const std::string note = "Push in the spring campaign, then again before the summer sale";
    for (const bool setFirst : {true, false}) {
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* field = new NotesField(&window);
        column->addWidget(field);
        column->addStretch();
        if (setFirst) field->showNotes(std::nullopt, note);
        window.resize(900, 300);
        window.show();
        testing::drainEvents();
        if (!setFirst) field->showNotes(std::nullopt, note);
        for (const int width : {900, 200, 120, 900, 200}) {
            window.resize(width, 300);
            testing::drainEvents();
            const int lines = field->document()->lineCount();
            EXPECT_EQ(shownLines(*field), std::min(lines, 3)) << width << (setFirst ? " set first" : "");
        }
    }
}

// A long note is laid out whole only while it is edited: until then the field shows its
// beginning; edited, it keeps every character of it.
TEST_F(KeywordInspectorViewTest, ALongNoteShowsItsBeginningUntilItIsEdited) {
    std::string note;
    for (int i = 0; i < 1000; ++i) note += "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466";
    container.tracking().setNotes(AppID{1}, keyword, "us", note);
    showSelected();
    auto* notes = find<NotesField>(QStringLiteral("inspectorNotes"));
    // As much as fills the field's three lines, marked as cut.
    const auto showsBeginningOf = [&](const std::string& text) {
        const QString shown = notes->toPlainText();
        return shown.endsWith(QChar(0x2026)) && QString::fromStdString(text).startsWith(shown.chopped(1)) &&
               shown.size() < 2000 && shownLines(*notes) == 3;
    };
    EXPECT_TRUE(showsBeginningOf(note)) << notes->toPlainText().size();

    view.activateWindow();
    notes->setFocus();
    ASSERT_TRUE(waitUntil([&] { return notes->hasFocus(); }));
    EXPECT_EQ(notes->toPlainText().toStdString(), note);
    notes->moveCursor(QTextCursor::End);
    QTest::keyClicks(notes, QStringLiteral(" ok"));
    notes->clearFocus();
    const auto stored = [&] { return container.tracking().trackedKeywords(AppID{1}, "us").front().notes; };
    ASSERT_TRUE(waitUntil([&] { return stored() != note; }));
    EXPECT_EQ(stored(), note + " ok");
    EXPECT_TRUE(showsBeginningOf(note + " ok"));
}

TEST_F(KeywordInspectorViewTest, TheRangePickerCutsTheRankChart) {
    showSelected();
    auto* chart = find<PositionChartView>(QStringLiteral("positionChart"));
    const auto visiblePoints = [&] { return chart->rankedMarks()->count() + chart->unrankedMarks()->count(); };
    EXPECT_EQ(visiblePoints(), 30);
    auto* range = find<palvenor::HazelSegmented>(QStringLiteral("inspectorRange"));
    QTest::mouseClick(range->segments().at(3), Qt::LeftButton); // All
    EXPECT_EQ(model.rangeDays(), 0);
    EXPECT_EQ(visiblePoints(), 40);
    QTest::mouseClick(range->segments().at(0), Qt::LeftButton); // 7D
    EXPECT_EQ(visiblePoints(), 7);
}

TEST_F(KeywordInspectorViewTest, ANewReadOfTheShownKeywordRefreshesTheTiles) {
    showSelected();
    EXPECT_EQ(tileValue("Popularity"), QStringLiteral("\u224842"));
    harness.clock->set(harness.clock->now() + std::chrono::hours(1));
    score(keyword, "us", today(), 61, 45);
    read(keyword, "photo editor", "us", {5, 1, 6});
    view.setSelectedRow(container.tracking().trackedRows(AppID{1}, "us").front());
    EXPECT_TRUE(waitUntil([&] { return tileValue("Popularity") == QStringLiteral("\u224861"); }));
}

TEST_F(KeywordInspectorViewTest, ReturnInTheNotesSavesThemTrimmed) {
    showSelected();
    auto* notes = find<NotesField>(QStringLiteral("inspectorNotes"));
    notes->setFocus();
    QTest::keyClicks(notes, QStringLiteral("  launch week  "));
    QTest::keyClick(notes, Qt::Key_Return);
    ASSERT_TRUE(
        waitUntil([&] { return container.tracking().trackedKeywords(AppID{1}, "us").front().notes.has_value(); }));
    EXPECT_EQ(container.tracking().trackedKeywords(AppID{1}, "us").front().notes, "launch week");
}

TEST_F(KeywordInspectorViewTest, NotesAreNotSavedWithoutASelectedApp) {
    showSelected();
    auto selection = selected();
    selection.appId.reset();
    view.setSelection(selection);
    auto* notes = find<NotesField>(QStringLiteral("inspectorNotes"));
    QTest::keyClicks(notes, QStringLiteral("lost"));
    QTest::keyClick(notes, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return jobs.unfinished() == 0; }));
    EXPECT_FALSE(container.tracking().trackedKeywords(AppID{1}, "us").front().notes);
}

// The keyword id is shared by every app and storefront that tracks the term; the field is not.
TEST_F(KeywordInspectorViewTest, NotesStayWithTheAppAndStorefrontTheyWereTypedFor) {
    struct Case {
        const char* name;
        std::int64_t app;
        const char* market;
    };
    addApp(2, "Other");
    for (const Case& other : {Case{"another app", 2, "us"}, Case{"another storefront", 1, "gb"}}) {
        SCOPED_TRACE(other.name);
        ASSERT_EQ(track(other.app, "photo editor", other.market), keyword);
        container.tracking().setNotes(AppID{1}, keyword, "us", "for Snap");
        container.tracking().setNotes(AppID{other.app}, keyword, other.market, std::nullopt);
        const auto notesOf = [&](std::int64_t app, const std::string& market) {
            return container.tracking().trackedKeywords(AppID{app}, market).front().notes;
        };
        showSelected();
        auto* notes = find<NotesField>(QStringLiteral("inspectorNotes"));
        EXPECT_EQ(notes->toPlainText(), QStringLiteral("for Snap"));

        // Typed for app 1 in us, then the selection moves on without leaving the field.
        notes->setFocus();
        notes->moveCursor(QTextCursor::End);
        QTest::keyClicks(notes, QStringLiteral(" too"));
        auto selection = selected();
        selection.appId = AppID{other.app};
        selection.country = other.market;
        view.setSelection(selection);
        view.setSelectedRow(container.tracking().trackedRows(AppID{other.app}, other.market).front());
        EXPECT_EQ(notes->toPlainText(), QString());
        QTest::keyClick(notes, Qt::Key_Return);
        notes->clearFocus();
        ASSERT_TRUE(waitUntil([&] { return jobs.unfinished() == 0; }));
        EXPECT_EQ(notesOf(1, "us"), "for Snap too");
        EXPECT_EQ(notesOf(other.app, other.market), std::nullopt);

        QTest::keyClicks(notes, QStringLiteral("mine"));
        QTest::keyClick(notes, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return notesOf(other.app, other.market).has_value(); }));
        EXPECT_EQ(notesOf(other.app, other.market), "mine");
        EXPECT_EQ(notesOf(1, "us"), "for Snap too");
    }
}

}
}
