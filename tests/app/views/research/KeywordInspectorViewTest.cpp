#include "app/views/ChildByName.hpp"
#include "app/research/KeywordInspectorView.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QScatterSeries>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>

#include "app/context/MinuteTick.hpp"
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
    template <typename T> T* find(const QString& name) const { return testing::child<T>(view, name); }
    QString tileValue(const char* title) const {
        return find<StatTile>(QStringLiteral("inspectorTile") + QLatin1String(title))->valueView()->text();
    }

    std::int64_t keyword = 0;
    KeywordInspectorViewModel model{container, jobs};
    ApplePopularityHistoryModel apple{CorpusService(db, nullptr, {}, std::nullopt, harness.clock), jobs};
    MinuteTick clock;
    KeywordInspectorView view{model, apple, nullptr, clock};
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
    KeywordInspectorView late{model, apple, nullptr, clock};
    testing::drainEvents();
    ASSERT_EQ(late.findChild<QStackedWidget*>()->currentWidget()->objectName(), QStringLiteral("inspectorContent"));
    EXPECT_EQ(testing::child<SelectableText>(late, QStringLiteral("inspectorTerm"))->text(), QStringLiteral("photo editor"));
    for (const char* title : {"Opportunity", "Popularity", "Difficulty"}) {
        const QString name = QStringLiteral("inspectorTile") + QLatin1String(title);
        EXPECT_EQ(testing::child<StatTile>(late, name)->valueView()->text(), tileValue(title)) << title;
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

// An editor's lines as its document wraps them at its present width.
std::vector<QString> wrappedLines(const QPlainTextEdit& editor) {
    std::vector<QString> lines;
    for (QTextBlock block = editor.document()->firstBlock(); block.isValid(); block = block.next()) {
        editor.document()->documentLayout()->blockBoundingRect(block);
        for (int i = 0; i < block.layout()->lineCount(); ++i) {
            const QTextLine line = block.layout()->lineAt(i);
            lines.push_back(block.text().mid(line.textStart(), line.textLength()));
        }
    }
    return lines;
}

// The note's lines as an editor with the field's font and width wraps all of it.
std::vector<QString> wholeLines(const NotesField& field, const std::string& note) {
    QPlainTextEdit whole;
    whole.setFont(field.font());
    whole.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    whole.setPlainText(QString::fromStdString(note));
    whole.resize(field.size());
    whole.show();
    testing::drainEvents();
    EXPECT_EQ(whole.viewport()->width(), field.viewport()->width());
    return wrappedLines(whole);
}

// A note longer than the field has room for shows whole lines only, as many as the field is high:
// the note's own first three lines as they wrap at the field's width, the last ending in "…" in
// place of as much of its last word as "…" needs. At every width the field takes, narrower and
// wider again.
TEST(NotesFieldTest, ALongNoteShowsWholeLinesEndingInAnEllipsis) {
    const std::string notes[] = {
        "Push this keyword in the spring campaign, then again before the summer sale. Rank moved up after the "
        "subtitle change; keep watching the competitors' titles and ask for a brighter icon before June.",
        "Spring push\nthen the summer sale, with the new screenshots and the shorter subtitle that the team agreed "
        "on in the April review. If the rank holds for two weeks, move the budget to the long-tail phrases and "
        "try the keyword in the title of the iPad app as well; otherwise go back to the old subtitle and compare "
        "the downloads week by week before the autumn update ships.",
        "one\ntwo\nthree\nfour",
    };
    for (const std::string& note : notes) {
        SCOPED_TRACE(note);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        auto* field = new NotesField(&window);
        column->addWidget(field);
        // Somewhere else to have the focus: the field shows the whole note while it has it.
        auto* other = new QLineEdit(&window);
        column->addWidget(other);
        column->addStretch();
        other->setFocus();
        field->showNotes(std::nullopt, note);
        window.show();
        for (const int width : {354, 294, 200, 354}) {
            SCOPED_TRACE(width);
            window.resize(width, 300);
            testing::drainEvents();
            ASSERT_EQ(field->width(), width);
            const auto lines = wrappedLines(*field);
            ASSERT_EQ(lines.size(), 3u);
            EXPECT_EQ(shownLines(*field), 3);
            const auto whole = wholeLines(*field, note);
            ASSERT_GT(whole.size(), 3u);
            EXPECT_EQ(lines[0], whole[0]);
            EXPECT_EQ(lines[1], whole[1]);
            ASSERT_TRUE(lines[2].endsWith(QChar(0x2026))) << lines[2].toStdString();
            const QString kept = lines[2].chopped(1);
            EXPECT_TRUE(whole[2].startsWith(kept)) << kept.toStdString() << " | " << whole[2].toStdString();
            EXPECT_GE(kept.size(), whole[2].trimmed().lastIndexOf(u' ')) << kept.toStdString();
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

// A save coming back trimmed leaves the text being typed as it is, the caret where it was.
TEST_F(KeywordInspectorViewTest, TypingGoesOnWhereItStoppedAfterReturnSaves) {
    showSelected();
    auto* notes = find<NotesField>(QStringLiteral("inspectorNotes"));
    const auto stored = [&] { return container.tracking().trackedKeywords(AppID{1}, "us").front().notes; };
    view.activateWindow();
    notes->setFocus();
    ASSERT_TRUE(waitUntil([&] { return notes->hasFocus(); }));
    QTest::keyClicks(notes, QStringLiteral("abc "));
    QTest::keyClick(notes, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return stored() == "abc"; }));
    // The keyword table's live row brings the trimmed notes back.
    view.setSelectedRow(container.tracking().trackedRows(AppID{1}, "us").front());
    QTest::keyClicks(notes, QStringLiteral("d"));
    QTest::keyClick(notes, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return stored() != "abc"; }));
    EXPECT_EQ(stored(), "abc d");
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
