/*
 * Runs the competitor analysis, the keyword tracking and the metadata check of CompetitorViewModel
 * against a scripted store and a database. The fixture stores an own app, a rival and a snapshot
 * of the rival's title and subtitle; an analysis takes its phrases from that snapshot, ranks both
 * apps for each phrase and adds a row for it. Work goes on after the starting call returns, so
 * tests wait on a property such as isAnalyzing() or statusMessage() before they compare rows and
 * messages. Status and error are separate: a failed tracking sets the error and leaves the last
 * status standing.
 */
#include "app/library/CompetitorViewModel.hpp"

#include <gtest/gtest.h>

#include "app/AppStoreWorld.hpp"
#include "models/DayKey.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::AppStoreWorld;
using testing::FakeAnswer;
using testing::placed;
using testing::waitUntil;

constexpr std::int64_t kOwn = 1001;
constexpr std::int64_t kRival = 2001;

std::vector<std::string> terms(const std::vector<CompetitorKeywordRow>& rows) {
    std::vector<std::string> result;
    for (const auto& row : rows) result.push_back(row.term);
    return result;
}

class CompetitorViewModelTest : public ::testing::Test {
protected:
    CompetitorViewModelTest() {
        world.addApp(kOwn, "Lumo", true);
        world.addApp(kRival, "Snap Collage", false);
        // Phrases, in order: photo grid maker, photo grid, grid maker, photo, grid, maker.
        snapshot(kRival, "Snap Collage", "Photo grid maker", "2024-03-01");
        // The rival is second and the own app fourth, which gives the ranks 2 and 4 checked below.
        // Phrases without a scripted answer still produce a row.
        world.searchResults("photo grid maker", {5, kRival, 7, kOwn});
    }

    void snapshot(std::int64_t id, const std::string& title, const std::optional<std::string>& subtitle,
                  const std::string& day) const {
        StoreApp app;
        app.id = AppID{id};
        app.name = title;
        app.subtitle = subtitle;
        AppRepository(world.database()).saveMetaSnap(app, "us", day);
    }
    void analyzeToEnd() {
        model.analyze(AppID{kRival}, AppID{kOwn}, "us");
        ASSERT_TRUE(model.isAnalyzing());
        ASSERT_TRUE(waitUntil([&] { return !model.isAnalyzing(); }));
    }

    // The model is built on world and jobs, so both are declared before it and outlive it.
    AppStoreWorld world;
    BackgroundJobs jobs;
    CompetitorViewModel model{world.container(), jobs};
};

TEST_F(CompetitorViewModelTest, RowsArriveOneByOneAndTheGapsNarrowThem) {
    world.searchResults("photo grid", {kRival});
    // The ranks probe the limits of a gap. A rival at 10 with the own app at 21 is one, and so is
    // a rival at 1 with the own app absent. A rival at 11 is none although the own app is absent,
    // and neither is a rival at 2 with the own app at 4.
    world.searchResults("grid maker", placed(30, {{kRival, 10}, {kOwn, 21}}));
    world.searchResults("photo", placed(30, {{kRival, 11}}));
    std::vector<std::size_t> sizes;
    // The size is read inside the signal, so six rows added in one go would show up as a single 6.
    // The expected list has no leading 0, so starting on an empty list must not announce a change.
    QObject::connect(&model, &CompetitorViewModel::rowsChanged, [&] { sizes.push_back(model.rows().size()); });
    analyzeToEnd();
    EXPECT_EQ(terms(model.rows()),
              (std::vector<std::string>{"photo grid maker", "photo grid", "grid maker", "photo", "grid", "maker"}));
    EXPECT_EQ(sizes, (std::vector<std::size_t>{1, 2, 3, 4, 5, 6})) << "each row as it came";
    EXPECT_EQ(model.rows()[0].competitorRank, 2);
    EXPECT_EQ(model.rows()[0].ownRank, 4);
    EXPECT_EQ(model.statusMessage(), "Analyzed 6 candidate(s).");

    EXPECT_EQ(model.visibleRows().size(), 6u);
    model.setGapsOnly(true);
    EXPECT_EQ(terms(model.visibleRows()), (std::vector<std::string>{"photo grid", "grid maker"}));
}

TEST_F(CompetitorViewModelTest, TheProgressShowsThePhrasesBeingChecked) {
    std::vector<std::string> texts;
    // A cleared progress text is recorded as an empty string, which is what the last check looks
    // for.
    QObject::connect(&model, &CompetitorViewModel::progressChanged,
                     [&] { texts.push_back(model.progressText().value_or("")); });
    analyzeToEnd();
    EXPECT_EQ(model.rows().size(), 6u);
    EXPECT_EQ(model.statusMessage(), "Analyzed 6 candidate(s).");
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "Reading the competitor\u2019s title and subtitle\u2026");
    for (const char* text : {"Checking 1 of 6 keywords\u2026", "Checking 6 of 6 keywords\u2026"}) {
        EXPECT_NE(std::ranges::find(texts, text), texts.end()) << text;
    }
    EXPECT_EQ(texts.back(), "") << "none once it ended";
}

TEST_F(CompetitorViewModelTest, StoppingKeepsTheRowsSoFar) {
    world.searchFault("photo grid", FakeAnswer::stalled());
    model.analyze(AppID{kRival}, AppID{kOwn}, "us");
    ASSERT_TRUE(waitUntil([&] { return model.rows().size() == 1; }));
    // The first row shows that "photo grid maker" is done, and this wait pins the analysis at the
    // stalled second phrase, so exactly one row exists when it is stopped.
    ASSERT_TRUE(world.waitForSearch("photo grid"));
    model.stopAnalysis();
    EXPECT_FALSE(model.isAnalyzing());
    EXPECT_EQ(model.statusMessage(), "Analyzed 1 candidate(s).");
    // Lets the held answer go after the stop; it must not add a row for "photo grid".
    world.store().release();
    testing::drainEvents();
    EXPECT_EQ(terms(model.rows()), std::vector<std::string>{"photo grid maker"});
}

TEST_F(CompetitorViewModelTest, ACompetitorWithoutAStoredSubtitleGivesNoRows) {
    // Dated one day after the fixture's snapshot, so the analysis has to take this newest one and
    // not fall back to the older subtitle.
    snapshot(kRival, "Snap Collage", std::nullopt, "2024-03-02");
    world.appPage(kRival, "Snap Collage", "Photo grid maker"); // not the analysis's to read
    analyzeToEnd();
    EXPECT_TRUE(model.rows().empty());
    EXPECT_EQ(model.statusMessage(), "Analyzed 0 candidate(s).");
}

TEST_F(CompetitorViewModelTest, TrackingCountsTheTermsHandedIn) {
    model.track({}, AppID{kOwn}, "us");
    testing::drainEvents();
    EXPECT_FALSE(model.statusMessage());
    // Both spellings come down to one keyword, so the message counts the 2 terms handed in while
    // the table gains 1 row.
    model.track({"Fitness", "fitness."}, AppID{kOwn}, "us");
    ASSERT_TRUE(waitUntil([&] { return model.statusMessage().has_value(); }));
    EXPECT_EQ(model.statusMessage(), "Tracked 2 keyword(s).");
    EXPECT_EQ(world.count("SELECT COUNT(*) FROM tracked WHERE appId = ? AND country = 'us'", {kOwn}), 1);

    // Makes each later insert into tracked fail, so that the next track() ends in an error.
    world.database().write([](sql::Connection& c) {
        c.execute("CREATE TEMP TRIGGER refuse BEFORE INSERT ON tracked BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
    });
    model.track({"new"}, AppID{kOwn}, "us");
    ASSERT_TRUE(waitUntil([&] { return model.errorMessage().has_value(); }));
    EXPECT_TRUE(model.errorMessage()->starts_with("Could not track: "));
    EXPECT_EQ(model.statusMessage(), "Tracked 2 keyword(s).") << "kept";
    analyzeToEnd();
    EXPECT_FALSE(model.errorMessage()) << "an analysis clears it";
}

TEST_F(CompetitorViewModelTest, MetadataChangesAreFoundAndKeptThroughAFailure) {
    // Only the rival's name differs from its snapshot, "Snap Collage" against "Snap Collage Pro".
    // Its subtitle and both texts of the own app match what is stored, so exactly one change is
    // due.
    world.storeName(kRival, "Snap Collage Pro");
    world.storeName(kOwn, "Lumo");
    world.appPage(kRival, "Snap Collage Pro", "Photo grid maker");
    world.appPage(kOwn, "Lumo", std::nullopt);
    snapshot(kOwn, "Lumo", std::nullopt, "2024-03-01");
    model.checkMetadata("us");
    ASSERT_TRUE(waitUntil([&] { return !model.metadataChanges().empty(); }));
    ASSERT_EQ(model.metadataChanges().size(), 1u);
    EXPECT_EQ(model.metadataChanges()[0].field, MetadataChange::Field::title);
    EXPECT_EQ(model.metadataChanges()[0].newValue, "Snap Collage Pro");

    // Only a database that cannot list the apps fails the check; the store's faults just skip.
    world.database().write([](sql::Connection& c) { c.execute("ALTER TABLE app RENAME TO appGone"); });
    model.checkMetadata("us");
    ASSERT_TRUE(waitUntil([&] { return model.errorMessage().has_value(); }));
    EXPECT_TRUE(model.errorMessage()->starts_with("Could not refresh metadata: "));
    // The change found by the first check stays listed after the second one failed.
    EXPECT_EQ(model.metadataChanges().size(), 1u);
}

}
}
