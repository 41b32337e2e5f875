/*
 * Drives the competitor screen through its real widgets, found by object name, against a scripted
 * App Store world and database, and then the separate list of metadata changes. The fixture
 * scripts search results for a rival's subtitle; a click on Analyze sends those searches through
 * the view model, and rows arrive in the table one at a time. Work runs in the background, so
 * tests wait for a state before checking what follows from it. The two changes tests need no
 * world: they hand changes straight to the widget and read back its lines, texts and geometry.
 */
#include "app/library/CompetitorView.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QSignalSpy>
#include <QTableView>

#include "app/AppStoreWorld.hpp"
#include "app/library/CompetitorChangesView.hpp"
#include "app/library/CompetitorTableModel.hpp"
#include "app/library/CompetitorViewModel.hpp"
#include "app/views/ChildByName.hpp"
#include "kit/ui/KitLabel.hpp"
#include "kit/ui/PalvenorComponents.hpp"
#include "support/QStringPrinter.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::child;
using testing::FakeAnswer;
using testing::placed;
using testing::waitUntil;

constexpr std::int64_t kOwn = 1001;
constexpr std::int64_t kRival = 2001;

// Members are built in declaration order and destroyed in reverse, so the view goes before the
// model it refers to, and the model before the jobs and world it was given. The constructor body
// runs once all of them exist.
class CompetitorViewTest : public ::testing::Test {
protected:
    CompetitorViewTest() {
        world.addApp(kOwn, "Lumo", true);
        rival = world.addApp(kRival, "Snap Collage", false);
        StoreApp snapshot = rival;
        snapshot.subtitle = "Photo grid maker";
        AppRepository(world.database()).saveMetaSnap(snapshot, "us", "2024-03-01");
        // The pairs set the ranks the gap test relies on: the rival leads 2 to 4 here, 10 to 21
        // for "grid maker", and is alone at 3 for "photo".
        world.searchResults("photo grid maker", placed(30, {{kRival, 2}, {kOwn, 4}}));
        world.searchResults("grid maker", placed(30, {{kRival, 10}, {kOwn, 21}}));
        world.searchResults("photo", placed(30, {{kRival, 3}}));
        view.setSelection(AppID{kOwn}, "us");
        view.resize(1000, 600);
    }

    QTableView* table() { return child<QTableView>(view, "competitorTable"); }
    std::vector<std::string> shown() {
        std::vector<std::string> terms;
        // The cast is unchecked, so the table must hold this model directly, with no proxy
        // between. Rows are read in the model's own order, which is how sorting and the gaps
        // filter show up in the result.
        for (const auto& row : static_cast<CompetitorTableModel*>(table()->model())->rows()) terms.push_back(row.term);
        return terms;
    }
    void analyzeToEnd() {
        child<QAbstractButton>(view, "competitorAnalyze")->click();
        // Checked right after the click, because the wait below would also succeed if no analysis
        // had ever begun.
        ASSERT_TRUE(model.isAnalyzing());
        ASSERT_TRUE(waitUntil([&] { return !model.isAnalyzing(); }));
    }

    testing::AppStoreWorld world;
    BackgroundJobs jobs;
    CompetitorViewModel model{world.container(), jobs};
    CompetitorView view{model};
    StoreApp rival;
};

TEST_F(CompetitorViewTest, WithoutCompetitorsItOffersToAddOne) {
    view.setCompetitors({});
    view.show();
    EXPECT_TRUE(child<palvenor::PalvenorEmptyState>(view, "competitorNoCompetitors")->isVisible());
    QSignalSpy requested(&view, &CompetitorView::addCompetitorRequested);
    // The view adds nothing itself; the button only emits a signal, counted once here.
    child<QAbstractButton>(view, "competitorAddCompetitor")->click();
    EXPECT_EQ(requested.count(), 1);
}

TEST_F(CompetitorViewTest, StreamsTheAnalysisNarrowsItToGapsAndTracksTheChosenRows) {
    view.setCompetitors({rival});
    view.show();
    EXPECT_EQ(view.chosenCompetitor(), AppID{kRival}) << "the first competitor on showing";
    EXPECT_TRUE(child<palvenor::PalvenorEmptyState>(view, "competitorNoRows")->isVisible());

    // The second phrase's search hangs: the first row is on screen meanwhile.
    world.searchFault("photo grid", FakeAnswer::stalled());
    child<QAbstractButton>(view, "competitorAnalyze")->click();
    ASSERT_TRUE(waitUntil([&] { return table()->model()->rowCount() == 1; }));
    EXPECT_FALSE(child<QAbstractButton>(view, "competitorAnalyze")->isEnabled());
    EXPECT_FALSE(child<palvenor::PalvenorEmptyState>(view, "competitorNoRows")->isVisible());
    // The second search must really be under way before Stop is clicked, so that the click
    // interrupts a pending answer and not the gap between two phrases.
    ASSERT_TRUE(world.waitForSearch("photo grid"));
    child<QAbstractButton>(view, "competitorStop")->click();
    // No wait here: stopping takes effect within the click, even with an answer still outstanding.
    EXPECT_FALSE(model.isAnalyzing());
    EXPECT_EQ(shown(), std::vector<std::string>{"photo grid maker"}) << "stopping keeps what came";
    EXPECT_EQ(child<QLabel>(view, "competitorMessage")->text(), QStringLiteral("Analyzed 1 candidate(s)."));
    world.store().release();

    // The same phrase now fails instead of hanging. The pass must still reach its end and deliver
    // the phrases after it, such as "grid maker" and "photo".
    world.searchFault("photo grid", FakeAnswer::failure(500, "down"));
    analyzeToEnd();
    EXPECT_EQ(table()->model()->rowCount(), 6);
    // Ascending by the rival's rank gives 2, 3, 10, so "photo grid maker" comes first and "grid
    // maker" third.
    table()->horizontalHeader()->setSortIndicator(CompetitorTableModel::theirRank, Qt::AscendingOrder);
    EXPECT_EQ(shown().front(), "photo grid maker");
    EXPECT_EQ(shown().at(2), "grid maker");

    child<QCheckBox>(view, "competitorGapsOnly")->setChecked(true);
    EXPECT_TRUE(model.gapsOnly());
    // "photo" stays because the own app is absent from its results, and "grid maker" because 10
    // against 21 is a wide lead. "photo grid maker" drops out: at 4 against 2 the own app is close
    // behind.
    EXPECT_EQ(shown(), (std::vector<std::string>{"photo", "grid maker"}));

    auto* track = child<QAbstractButton>(view, "competitorTrack");
    EXPECT_EQ(track->text(), QStringLiteral("Track"));
    EXPECT_FALSE(track->isEnabled());
    table()->selectAll();
    // The label counts the selected rows; with none selected it is plain "Track" and the button is
    // disabled.
    EXPECT_EQ(track->text(), QStringLiteral("Track 2"));
    track->click();
    ASSERT_TRUE(waitUntil([&] { return model.statusMessage() == "Tracked 2 keyword(s)."; }));
    EXPECT_EQ(world.count("SELECT COUNT(*) FROM tracked WHERE appId = ? AND country = 'us'", {kOwn}), 2);

    view.setSelection(std::nullopt, "us");
    // The button goes dead without an app to track for, though nothing here has cleared the
    // table's selection.
    EXPECT_FALSE(track->isEnabled()) << "no app selected";
    EXPECT_FALSE(child<QAbstractButton>(view, "competitorAnalyze")->isEnabled());
}

TEST(CompetitorChangesView, ShowsTheFirstFiveChanges) {
    CompetitorChangesView changes;
    EXPECT_TRUE(changes.isHidden());
    std::vector<MetadataChange> found;
    for (int i = 0; i < 7; ++i) {
        found.push_back(
            {AppID{i}, "us", "2024-03-02", MetadataChange::Field::subtitle, std::nullopt, "New " + std::to_string(i)});
    }
    changes.setChanges(found);
    EXPECT_FALSE(changes.isHidden());
    const auto lines = changes.findChildren<QWidget*>(QStringLiteral("competitorChange"));
    // Seven changes go in and five lines come out, numbered from 0, so the cut keeps the front of
    // the list in its given order.
    ASSERT_EQ(lines.size(), 5);
    // A missing old value is spoken as a dash, so the sentence keeps its shape.
    EXPECT_EQ(lines[0]->accessibleName(), QStringLiteral(u"Subtitle changed from \u2014 to New 0"));
}

// A change reads as one phrase from the left, 6 apart: the field, the old value, the arrow, the
// new value; a value too long for the line is cut, never wrapped.
TEST(CompetitorChangesView, LaysEachChangeOutAsOnePhraseAndCutsALongValue) {
    CompetitorChangesView changes;
    // To fit in 1280 pixels, 400 letters could take only 3.2 pixels each, so this value has to be
    // cut.
    const std::string longTitle(400, 'x');
    changes.setChanges({{AppID{1}, "us", "2024-03-02", MetadataChange::Field::title, std::nullopt, "Snap Collage"},
                        {AppID{1}, "us", "2024-03-02", MetadataChange::Field::subtitle, "Old", longTitle}});
    changes.resize(1280, changes.sizeHint().height());
    changes.show();
    // Geometry is only meaningful once the pending layout events have run.
    testing::drainEvents();
    const auto lines = changes.findChildren<QWidget*>(QStringLiteral("competitorChange"));
    ASSERT_EQ(lines.size(), 2);

    QLayout* row = lines[0]->layout();
    ASSERT_GE(row->count(), 4);
    for (int item = 1; item < 4; ++item) {
        const QRect before = row->itemAt(item - 1)->widget()->geometry();
        const QRect after = row->itemAt(item)->widget()->geometry();
        // QRect::right() is the last pixel inside the rectangle, hence the extra 1: a label at 0
        // with width 50 has right 49, and a neighbour at 56 gives 56 - 49 - 1 = 6.
        EXPECT_EQ(after.left() - before.right() - 1, 6) << "gap before item " << item;
    }
    auto* oldValue = qobject_cast<palvenor::KitLabel*>(row->itemAt(1)->widget());
    auto* newValue = qobject_cast<palvenor::KitLabel*>(row->itemAt(3)->widget());
    ASSERT_TRUE(oldValue && newValue);
    EXPECT_EQ(oldValue->shownText(), QStringLiteral(u"\u2014"));
    EXPECT_EQ(newValue->shownText(), QStringLiteral("Snap Collage"));
    // Each value is as wide as its text, so the arrow follows the old value's last letter.
    for (const auto* value : {oldValue, newValue}) EXPECT_EQ(value->width(), value->sizeHint().width());

    // The short old value keeps its text; the long new one is cut to the room left.
    auto* kept = qobject_cast<palvenor::KitLabel*>(lines[1]->layout()->itemAt(1)->widget());
    auto* cut = qobject_cast<palvenor::KitLabel*>(lines[1]->layout()->itemAt(3)->widget());
    ASSERT_TRUE(kept && cut);
    EXPECT_EQ(kept->shownText(), QStringLiteral("Old"));
    // The label's geometry is relative to its line, so the corner is mapped into the whole widget
    // before it is compared with the widget's width.
    EXPECT_LE(lines[1]->mapTo(&changes, cut->geometry().bottomRight()).x(), changes.width());
    EXPECT_EQ(cut->height(), newValue->height()) << "one line";
    EXPECT_TRUE(cut->shownText().endsWith(QChar(0x2026)));
    // Only the drawn text is shortened; text() still returns the full value.
    EXPECT_EQ(cut->text().toStdString(), longTitle);
}

}
}
