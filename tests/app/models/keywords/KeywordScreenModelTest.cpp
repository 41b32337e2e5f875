/*
 * Drives the keyword screen model over a complete app environment built by the harness. The
 * fixture stores one app with three tracked keywords, selects it, loads the screen and waits until
 * the table shows three rows. The tests act through the screen and look for the outcome in the
 * screen itself, the environment's view models or the database. Much of the work finishes after
 * the call returns, so a test waits for a change that has to come, and drains pending events
 * before it asserts that nothing came. The last two suites need no environment and check fixed
 * texts and summary tiles.
 */
#include "app/keywords/KeywordScreenModel.hpp"

#include <gtest/gtest.h>

#include "KeywordRows.hpp"
#include "app/AppEnvironmentHarness.hpp"
#include "app/keywords/KeywordSummary.hpp"
#include "app/library/SidebarViewModel.hpp"
#include "app/keywords/DiscoveryViewModel.hpp"
#include "app/shell/AppEnvironment.hpp"
#include "support/RankingApp.hpp"
#include "support/StoreFormats.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::keywordRow;
using testing::rankingApp;
using testing::waitUntil;

// The screen over a whole environment whose selected app tracks three keywords in the US store.
class KeywordScreenModelTest : public ::testing::Test {
protected:
    static constexpr AppID kApp{1};

    // The app and its keywords go into the database before the app is selected and the screen
    // loads. The wait at the end is an EXPECT because GoogleTest's ASSERT macros return from the
    // function and cannot be used in a constructor.
    KeywordScreenModelTest() {
        StoreApp app;
        app.id = kApp;
        app.name = "Lumo";
        app.platform = StorePlatform::iphone;
        const auto container = harness.container();
        container.apps().upsert(app, true, harness.net.clock->now());
        ids = container.tracking().track(kApp, {"alpha", "bravo", "charlie"}, "us", harness.net.clock->now());
        // Hidden at the start, so that a test can see a selection turn the inspector on.
        environment->setShowingInspector(false);
        environment->setSelectedAppID(kApp);
        screen.load();
        EXPECT_TRUE(waitUntil([&] { return screen.table().rowCount() == 3; }));
    }

    // Members are built in this order and destroyed in reverse: the harness makes the environment,
    // and the screen is built from the environment and two of its view models. Moving one of these
    // up would use an object that does not exist yet.
    testing::AppEnvironmentHarness harness;
    std::unique_ptr<AppEnvironment> environment = harness.make();
    KeywordScreenModel screen{*environment, environment->keywords(), environment->discovery()};
    // In the order of the tracked terms: ids[0] is alpha, ids[1] bravo and ids[2] charlie.
    std::vector<std::int64_t> ids;
};

TEST_F(KeywordScreenModelTest, SelectingRowsSelectsAKeywordAndShowsTheInspectorOnce) {
    EXPECT_EQ(screen.loadKey(), "1-us");
    // Charlie is listed first but bravo becomes the selected keyword, so the choice does not
    // simply take the first id given.
    screen.setSelection({ids[2], ids[1]});
    EXPECT_EQ(environment->selectedKeywordId(), ids[1]);
    EXPECT_TRUE(environment->showingInspector());
    // An empty selection clears the keyword but leaves the inspector open.
    screen.setSelection({});
    EXPECT_EQ(environment->selectedKeywordId(), std::nullopt);
    EXPECT_TRUE(environment->showingInspector());

    // Nothing is tracked in the German store, so after the reload neither the selection nor the
    // selected keyword may still point at a row of the US list.
    screen.setSelection({ids[0]});
    environment->setSelectedCountry("de");
    screen.load();
    EXPECT_TRUE(screen.selection().empty());
    EXPECT_EQ(environment->selectedKeywordId(), std::nullopt);
    EXPECT_EQ(screen.loadKey(), "1-de");
    EXPECT_TRUE(screen.keywords().rows().empty());
}

TEST_F(KeywordScreenModelTest, TheStatusAndOverlayFollowTheFiltersAndTheSearch) {
    EXPECT_FALSE(screen.filtersActive());
    EXPECT_EQ(screen.overlay(), KeywordScreenModel::Overlay::none);
    KeywordsViewModel::Filters filters;
    // None of the three keywords has a position yet, so this filter hides them all and the status
    // reads 0 of 3.
    filters.rankedOnly = true;
    screen.keywords().setFilters(filters);
    EXPECT_TRUE(screen.filtersActive());
    EXPECT_EQ(screen.filterStatusText(), "Showing 0 of 3 keywords");
    EXPECT_EQ(screen.overlay(), KeywordScreenModel::Overlay::noFilterMatches);
    // The filter and the search now both leave no rows, and the search decides which overlay is
    // shown.
    screen.keywords().setQuery("zulu");
    EXPECT_EQ(screen.overlay(), KeywordScreenModel::Overlay::noSearchResults);
    // Clearing the filters leaves the query in place, so zulu still matches none of the three
    // terms and the overlay stays the same.
    screen.clearFilters();
    EXPECT_EQ(screen.overlay(), KeywordScreenModel::Overlay::noSearchResults);
    screen.keywords().setQuery("");
    // The text names the selected store and can be read while the table has rows; it does not
    // depend on the list being empty.
    EXPECT_EQ(screen.emptyStateDescription().toStdString(),
              "Add the search terms you want to rank for in \U0001F1FA\U0001F1F8 United States, or see which keywords "
              "you already rank for.");
}

TEST_F(KeywordScreenModelTest, TheRowMenuActsOnlyOnShownRows) {
    screen.keywords().setQuery("a");
    // Hidden by the search, so never part of the menu.
    screen.keywords().setQuery("alpha");
    // Bravo is asked for too, but the query hides it. The counts therefore cover alpha alone: 1
    // keyword with 5 characters.
    auto menu = screen.rowMenu({ids[0], ids[1]});
    ASSERT_EQ(menu.rows.size(), 1u);
    EXPECT_EQ(menu.copyToStoreTitle, "Copy 1 Keyword To Another Store or App\u2026");
    EXPECT_EQ(menu.characterCountText, "Characters in selected keywords: 5");
    EXPECT_TRUE(screen.rowMenu({}).rows.empty());
    screen.keywords().setQuery("");
    EXPECT_EQ(KeywordScreenModel::copyToStoreTitle(2), "Copy 2 Keywords To Another Store or App\u2026");
    // One more character is counted between two terms: 3 for abc, 2 for de and 1 between them make
    // 6. The single term above had none added.
    EXPECT_EQ(KeywordScreenModel::characterCount({keywordRow(1, "abc"), keywordRow(2, "de")}), 6);
    // Characters are counted as a reader sees them, not as bytes or code points: 4 for the
    // accented word, 1 for the flag made of two code points and 1 between them.
    EXPECT_EQ(KeywordScreenModel::characterCount({keywordRow(1, "caf\u00e9"), keywordRow(2, "\U0001F1FA\U0001F1F8")}),
              6);
}

TEST_F(KeywordScreenModelTest, TagsAreOfferedByWhatTheRowsCarry) {
    screen.applyTag(screen.table().rowsFor({ids[0]}), "core");
    // The list of tags and the tags on the row are awaited separately, because the menu checks
    // below depend on both having arrived.
    ASSERT_TRUE(waitUntil([&] { return screen.keywords().allTags() == std::vector<std::string>{"core"}; }));
    ASSERT_TRUE(waitUntil([&] { return !screen.table().rowsFor({ids[0]}).front().tags.empty(); }));
    auto menu = screen.rowMenu({ids[0]});
    EXPECT_TRUE(menu.addableTags.empty());
    EXPECT_EQ(menu.removableTags, std::vector<std::string>{"core"});
    // Bravo does not carry the tag yet, so adding it is offered again although alpha already has
    // it.
    menu = screen.rowMenu({ids[0], ids[1]});
    EXPECT_EQ(menu.addableTags, std::vector<std::string>{"core"});

    // Alpha was the one row with this tag, so removing it there also takes the tag out of the list
    // of all tags.
    screen.removeTag("core", screen.table().rowsFor({ids[0]}));
    ASSERT_TRUE(waitUntil([&] { return screen.keywords().allTags().empty(); }));

    screen.beginNewTag(screen.table().rowsFor({ids[0]}));
    EXPECT_TRUE(screen.showingNewTag());
    EXPECT_EQ(screen.newTagMessage(), "Add a tag to 1 keyword.");

    // A name that a keyword file would split in two is refused, saying why.
    EXPECT_FALSE(screen.newTagProblem());
    for (const char* name : {"a;b", "a|b", ";"}) {
        screen.setNewTagName(name);
        EXPECT_EQ(screen.newTagProblem(), QStringLiteral(u"A tag name can\u2019t contain \u201C;\u201D or \u201C|\u201D: "
                                                         u"keyword files use them to separate tags."))
            << name;
        // Applying a refused name must store nothing. The check after the loop would reveal it,
        // since it expects exactly one tag in the list.
        screen.applyTag(screen.table().rowsFor({ids[0]}), name);
    }
    // A comma is allowed in a name; just the semicolon and the bar are refused.
    screen.applyTag(screen.table().rowsFor({ids[0]}), "a,b");
    ASSERT_TRUE(waitUntil([&] { return !screen.keywords().allTags().empty(); }));
    EXPECT_EQ(screen.keywords().allTags(), std::vector<std::string>{"a,b"});
}

TEST_F(KeywordScreenModelTest, DeletedRowsLeaveTogetherOrAllStay) {
    // A row that cannot go keeps the others with it, and the message says why.
    harness.container().database().write([&](sql::Connection& connection) {
        // The trigger makes SQLite abort the deletion of bravo's tracking row, which stands in for
        // a database failure in the middle of a deletion of several rows.
        connection.executeScript("CREATE TRIGGER keepBravo BEFORE DELETE ON tracked WHEN old.keywordId = " +
                                 std::to_string(ids[1]) + " BEGIN SELECT RAISE(ABORT, 'kept'); END");
    });
    screen.deleteKeywords(screen.keywords().rows());
    ASSERT_TRUE(waitUntil([&] { return screen.keywords().errorMessage().has_value(); }));
    EXPECT_TRUE(screen.keywords().errorMessage()->starts_with(KeywordScreenModel::kRemoveFailure));
    // Read straight from the database: alpha and charlie are still tracked although the trigger
    // guards bravo alone, so the deletion is undone as a whole.
    EXPECT_EQ(harness.container().tracking().trackedKeywords(kApp, "us").size(), 3u);
    // A removal still waiting in the event queue would be delivered here, before the rows are
    // counted.
    testing::drainEvents();
    EXPECT_EQ(screen.table().rowCount(), 3);
}

TEST_F(KeywordScreenModelTest, DeletingUntracksTheRowsAndTheTableLosesThem) {
    screen.deleteKeywords(screen.table().rowsFor({ids[0], ids[2]}));
    ASSERT_TRUE(waitUntil([&] { return screen.table().rowCount() == 1; }));
    EXPECT_EQ(screen.table().rowAt(0).term, "bravo");
    EXPECT_FALSE(screen.keywords().errorMessage());
    // Without a selected app the request changes nothing, so bravo stays tracked in the database
    // after the events are drained.
    environment->setSelectedAppID(std::nullopt);
    screen.deleteKeywords(screen.keywords().rows());
    testing::drainEvents();
    EXPECT_EQ(harness.container().tracking().trackedKeywords(kApp, "us").size(), 1u);
}

TEST_F(KeywordScreenModelTest, ExtractionActionsOpenThePickerOfTheirKind) {
    const auto rows = screen.table().rowsFor({ids[1], ids[0]});
    screen.longTailIdeas(rows);
    ASSERT_TRUE(screen.picker());
    EXPECT_EQ(screen.picker()->title(), "Long-tail ideas");
    EXPECT_EQ(screen.picker()->minPopularity, 0);
    // The second request replaces the first and must have a different id, so that the two can be
    // told apart even when they come from the same rows.
    const auto first = screen.picker()->id;
    screen.extractCompetitorKeywords(rows);
    EXPECT_EQ(screen.picker()->title(), "Competitors' keywords");
    EXPECT_EQ(screen.picker()->minPopularity, 6);
    EXPECT_NE(screen.picker()->id, first);
}

// The candidates the picker of the competitors' keywords gathers, with its progress.
std::vector<std::string> gathered(const PickerRequest& request,
                                  std::vector<std::pair<std::int64_t, std::int64_t>>* progress = nullptr) {
    // A missing gather function is reported as a failure, and the early return then avoids calling
    // an empty function.
    EXPECT_TRUE(request.gather);
    if (!request.gather) return request.candidates;
    // The caller's vector is filled through the pointer while gather runs, so it has to outlive
    // this call. With a null pointer the counts are dropped.
    return request.gather([progress](std::int64_t done, std::int64_t total) {
        if (progress) progress->emplace_back(done, total);
    });
}

TEST_F(KeywordScreenModelTest, CompetitorsKeywordsLeaveOutTrackedTermsAndRepeats) {
    auto row = keywordRow(ids[0], "alpha");
    // Only subtitle phrases without a word of their app's name count.
    row.topApps = {rankingApp(11, "Alpha Snap", "Photo editor and collage maker"),
                   rankingApp(12, "Beta Snap", "Photo editor and collage maker")};
    auto tracked = keywordRow(ids[1], "photo editor");
    // Putting photo editor among the model's rows makes it a tracked term, though the extraction
    // is asked for the alpha row alone.
    screen.keywords().setRows({row, tracked});
    screen.extractCompetitorKeywords({row});
    ASSERT_TRUE(screen.picker());
    const auto candidates = gathered(*screen.picker());
    // Without this check an empty result would satisfy the three that follow. Both apps share one
    // subtitle, so a repeat would show up as a set smaller than the list.
    EXPECT_FALSE(candidates.empty());
    EXPECT_EQ(std::count(candidates.begin(), candidates.end(), "photo editor"), 0);
    EXPECT_EQ(std::set<std::string>(candidates.begin(), candidates.end()).size(), candidates.size());
    EXPECT_LE(candidates.size(), 60u);
}

TEST_F(KeywordScreenModelTest, CompetitorsKeywordsComeFromStoredSubtitlesAndTheAppsPages) {
    // Searches name no subtitles: one app's is stored, another's is on its page, a third has none.
    const auto container = harness.container();
    StoreApp stored;
    stored.id = AppID{21};
    stored.name = "Snap Collage";
    // The app is stored before its subtitle is set, so the phrase can be found only through the
    // snapshot saved below, not through the app's own record.
    container.apps().upsert(stored, false, harness.net.clock->now());
    stored.subtitle = "Photo grid maker";
    container.apps().saveMetaSnap(stored, "us", "2024-03-01");
    harness.net.store.answer(
        "/us/app/id22",
        testing::FakeAnswer::ok(testing::formats::webPage(testing::formats::webAppData("Tiny", "Habit tracker").dump()),
                                "text/html"));
    auto row = keywordRow(ids[0], "alpha");
    row.topApps = {rankingApp(21, "Snap Collage"), rankingApp(22, "Tiny"), rankingApp(23, "Silent")};
    screen.keywords().setRows({row});

    screen.extractCompetitorKeywords({row});
    ASSERT_TRUE(screen.picker());
    std::vector<std::pair<std::int64_t, std::int64_t>> progress;
    const auto candidates = gathered(*screen.picker(), &progress);
    // The phrases are expected in lower case, although the stored subtitle and the page both begin
    // with a capital.
    for (const char* phrase : {"photo grid maker", "habit tracker"}) {
        EXPECT_EQ(std::count(candidates.begin(), candidates.end(), phrase), 1) << phrase;
    }
    // Progress counts apps, not phrases: the third app yields nothing and still brings the count
    // to 3 of 3.
    EXPECT_EQ(progress, (std::vector<std::pair<std::int64_t, std::int64_t>>{{1, 3}, {2, 3}, {3, 3}}));
}

TEST_F(KeywordScreenModelTest, ACopyRequestCarriesTheLibrarysAppAndAFreshIdentity) {
    // The copy request carries the whole app, which the screen can give once the library has
    // loaded.
    environment->sidebar().load();
    ASSERT_TRUE(waitUntil([&] { return screen.selectedStoreApp().has_value(); }));
    const auto rows = screen.table().rowsFor({ids[1], ids[0]});
    screen.copyToAnotherStore(rows);
    ASSERT_TRUE(screen.copying());
    EXPECT_EQ(screen.copying()->app.id, kApp);
    EXPECT_EQ(screen.copying()->market, "us");
    // The rows were asked for as bravo, alpha, but the request lists alpha first.
    EXPECT_EQ(screen.copying()->keywordIds, (std::vector<std::int64_t>{ids[0], ids[1]}));
    const auto first = screen.copying()->id;
    screen.copyToAnotherStore(rows);
    EXPECT_NE(screen.copying()->id, first);

    // The earlier request is cleared first; otherwise the last check could not tell it from one
    // made without an app.
    screen.setCopying(std::nullopt);
    environment->setSelectedAppID(std::nullopt);
    screen.copyToAnotherStore(rows);
    EXPECT_FALSE(screen.copying());
}

// A stored read of an untracked term that lists the app: a suggestion without a scan.
void rankedFor(const EngineContainer& container, const std::string& term, Date at) {
    // The same id as the fixture's app, so the stored read counts as a ranking of the selected
    // app.
    Competitor app;
    app.id = AppID{1};
    app.name = "Lumo";
    // findOrCreate gives the term a keyword id without tracking it for the app, which is what
    // leaves it open as a suggestion.
    container.reads().upsert(RankedSearch(term, "us", at, {app.id}, {app}, 1, SearchSource::itunes),
                             container.keywords().findOrCreate(term, at));
}

TEST_F(KeywordScreenModelTest, OpeningTheSuggestionsScansOnlyWhenThereAreNoneAndNoScanRuns) {
    DiscoveryViewModel& discovery = environment->discovery();
    // Stalled answers hold a scan in its running state, so the test can look at it for as long as
    // it needs.
    harness.net.store.respond("/search",
                              [](const testing::ReceivedRequest&) { return testing::FakeAnswer::stalled(); });

    environment->setSelectedAppID(std::nullopt);
    screen.suggestionsAppeared();
    EXPECT_EQ(discovery.picker().status(), KeywordScreenModel::kSuggestionsStatus);
    testing::drainEvents();
    EXPECT_FALSE(discovery.progress()) << "no app, no scan";

    environment->setSelectedAppID(kApp);
    rankedFor(harness.container(), "delta", harness.net.clock->now());
    discovery.load(kApp, "us");
    ASSERT_TRUE(waitUntil([&] { return discovery.found().size() == 1u; }));
    screen.suggestionsAppeared();
    testing::drainEvents();
    EXPECT_FALSE(discovery.progress()) << "stored suggestions are shown as they are";

    // Loading without an app empties the suggestions while the selected app stays, and those are
    // the conditions under which a scan starts.
    discovery.load(std::nullopt, "us");
    screen.suggestionsAppeared();
    ASSERT_TRUE(waitUntil([&] { return discovery.isScanning(); }));
    EXPECT_LE(discovery.progress()->total, KeywordScreenModel::kFindMoreLimit);
    // Kept as a copy, so the comparison below sees a change if the second call disturbs the
    // running scan.
    const auto scanning = discovery.progress();
    screen.suggestionsAppeared();
    testing::drainEvents();
    EXPECT_EQ(discovery.progress(), scanning) << "a running scan goes on";
    // Cancelled before the stalled answers are released, so they arrive at a scan that has already
    // been given up.
    discovery.cancel();
    harness.net.store.release();
}

TEST_F(KeywordScreenModelTest, AddingPickedKeywordsTracksThemAndTheyLeaveTheSuggestions) {
    DiscoveryViewModel& discovery = environment->discovery();
    rankedFor(harness.container(), "delta", harness.net.clock->now());
    rankedFor(harness.container(), "echo", harness.net.clock->now());
    discovery.load(kApp, "us");
    ASSERT_TRUE(waitUntil([&] { return discovery.picker().rows().size() == 2u; }));

    bool done = false;
    screen.addPickedKeywords({"delta"}, [&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    // The callback and the refreshed suggestions are separate events, so the shorter list needs a
    // wait of its own.
    ASSERT_TRUE(waitUntil([&] { return discovery.found().size() == 1u; }));
    EXPECT_EQ(discovery.found().front().term, "echo");
    EXPECT_EQ(discovery.picker().rows(), discovery.found());
    EXPECT_EQ(harness.container().tracking().trackedKeywords(kApp, "us").size(), 4u);

    environment->setSelectedAppID(std::nullopt);
    done = false;
    screen.addPickedKeywords({"echo"}, [&] { done = true; });
    // Checked without waiting: with no app the callback has to run before the call returns.
    EXPECT_TRUE(done) << "without an app nothing is tracked and the sheet may close";
    EXPECT_EQ(harness.container().tracking().trackedKeywords(kApp, "us").size(), 4u);
}

TEST_F(KeywordScreenModelTest, TheSuggestionsSubtitleNamesTheLibrarysAppAndTheStorefront) {
    // The library has not loaded yet, so the app's name is unknown and a general wording takes its
    // place.
    EXPECT_EQ(screen.suggestionsSubtitle().toStdString(),
              "This app ranks for 0 untracked keywords in \U0001F1FA\U0001F1F8 United States");
    environment->sidebar().load();
    ASSERT_TRUE(waitUntil([&] { return !environment->sidebar().ownApps().empty(); }));
    EXPECT_EQ(screen.suggestionsSubtitle().toStdString(),
              "Lumo ranks for 0 untracked keywords in \U0001F1FA\U0001F1F8 United States");
}

TEST(KeywordScreenTextsTest, SuggestionsTitleFollowsTheScan) {
    // A running scan decides the title even though 3 suggestions are already there; once it has
    // finished, the count passed as the second argument is shown again.
    EXPECT_EQ(KeywordScreenModel::suggestionsButtonTitle(DiscoveryProgress{1, 80, 0, true}, 3),
              "Finding Suggestions\u2026");
    EXPECT_EQ(KeywordScreenModel::suggestionsButtonTitle(std::nullopt, 0), "Suggestions");
    EXPECT_EQ(KeywordScreenModel::suggestionsButtonTitle(std::nullopt, 1), "Found 1 Suggestion");
    EXPECT_EQ(KeywordScreenModel::suggestionsButtonTitle(DiscoveryProgress{80, 80, 2, false}, 2),
              "Found 2 Suggestions");
}

TEST(KeywordSummaryTest, TilesCountOverAllRows) {
    auto tiles = summaryTiles({});
    EXPECT_EQ(tiles[0],
              (SummaryTile{"Tracked", "0", QStringLiteral("0 ranked in top 200"), SummaryTile::Tint::primary}));
    // With no rows there is nothing to take a share or a position from, so this detail is absent
    // and the next tile shows a dash.
    EXPECT_EQ(tiles[1].detail, std::nullopt);
    EXPECT_EQ(tiles[2].value, "\u2014");
    EXPECT_EQ(tiles[3], (SummaryTile{"Since yesterday", "\u21910  \u21930", QStringLiteral("No changes"),
                                     SummaryTile::Tint::primary}));
    EXPECT_EQ(tiles[4].tint, SummaryTile::Tint::primary);

    // Two rows are ranked, at 4 and 3, and one is not. One row rose by 2, one has a change of 0
    // and one has no change value.
    auto up = keywordRow(1, "a", {}, {}, 4);
    up.change1d = 2;
    auto still = keywordRow(2, "b", {}, {}, 3);
    still.change1d = 0;
    auto sweet = keywordRow(3, "c");
    sweet.classification = OpportunityClassification::sweetSpot;
    tiles = summaryTiles({up, still, sweet});
    EXPECT_EQ(tiles[0].detail, "2 ranked in top 200");
    // Two of three rows, 66.7 percent, rounded to 67.
    EXPECT_EQ(tiles[1].detail, "67% of keywords");
    // Positions 4 and 3 average 3.5, which rounds to 4; the unranked row adds nothing.
    EXPECT_EQ(tiles[2].value, "#4");
    // A change of 0 counts neither as a rise nor as a fall.
    EXPECT_EQ(tiles[3].value, "\u21911  \u21930");
    EXPECT_EQ(tiles[3].tint, SummaryTile::Tint::green);
    EXPECT_EQ(tiles[4].tint, SummaryTile::Tint::green);
}

}
}
