/*
 * Drives a keywords view model through real tracking, rank and tag storage while a fake store
 * answers its searches, and checks the rows, signals and messages that come out. Most writes go
 * straight to the container, so the model learns of them only through the market it observes;
 * other tests hand it rows or changes directly and observe nothing. Results come later through
 * background work, so a check made right after a call pins what happens at once, while waitUntil
 * guards what arrives afterwards. The last tests need no fixture and cover filter bounds, tag
 * modes and the tab-separated text of rows.
 */
#include "app/keywords/KeywordsViewModel.hpp"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <algorithm>
#include <limits>

#include "KeywordRows.hpp"
#include "app/AppEnvironmentHarness.hpp"
#include "models/DayKey.hpp"
#include "support/StoreFormats.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using Filters = KeywordsViewModel::Filters;
using testing::keywordRow;
using testing::waitUntil;

// Keeps the order of the rows, so comparing the result checks their order as well as which
// keywords are there.
std::vector<std::string> terms(const std::vector<TrackedKeywordRow>& rows) {
    std::vector<std::string> result;
    for (const auto& row : rows) result.push_back(row.term);
    return result;
}

// The keyword model over a database file and the fake store, with its own scheduler.
class KeywordsViewModelTest : public ::testing::Test {
protected:
    static constexpr AppID kApp{100001};

    KeywordsViewModelTest() {
        StoreApp app;
        app.id = kApp;
        app.name = "Lumo Photo Editor";
        app.platform = StorePlatform::iphone;
        // The app has to be stored before any keyword is tracked for it; tracking for an app the
        // database does not hold fails.
        container.apps().upsert(app, true, harness.net.clock->now());
        harness.net.store.respond("/search", [](const testing::ReceivedRequest& request) {
            const auto term = request.queryValue("term").value_or("");
            std::vector<Json> apps;
            // Forty rivals with ids 200 to 239, plus the app itself, make 41 results, the apps
            // count expected once a refresh has read a term.
            for (std::int64_t id = 200; id < 240; ++id)
                apps.push_back(testing::formats::itunesApp(id, "Rival " + term));
            // The app ranks third for every term.
            apps.insert(apps.begin() + 2, testing::formats::itunesApp(kApp.rawValue, "Lumo Photo Editor"));
            return testing::FakeAnswer::ok(testing::formats::itunesAnswer(apps));
        });
    }

    // Writes through the container and not through the model, so it stands for a commit made
    // elsewhere that the model must notice by observing.
    void track(const std::vector<std::string>& words, const std::string& market = "us") {
        container.tracking().track(kApp, words, market, harness.net.clock->now());
    }

    // The order of these members matters: each one is built from those above it, and they are
    // destroyed in reverse, so the model goes before the scheduler, jobs and container it was
    // given.
    testing::AppEnvironmentHarness harness;
    EngineContainer container = harness.container();
    RefreshScheduler scheduler{container.database(), container.keywordReadService(), harness.net.clock,
                               harness.net.sleeper};
    BackgroundJobs jobs;
    KeywordsViewModel model{container, scheduler, jobs};
};

TEST_F(KeywordsViewModelTest, RowsArriveLiveAndASwitchOfMarketEmptiesThemAtOnce) {
    track({"photo editor", "collage"});
    track({"fotos"}, "de");
    model.observe(kApp, "us");
    EXPECT_TRUE(model.isObserving());
    ASSERT_TRUE(waitUntil([&] { return model.rows().size() == 2; }));
    // The terms were tracked the other way round, so the list does not simply follow the order of
    // tracking.
    EXPECT_EQ(terms(model.rows()), (std::vector<std::string>{"collage", "photo editor"}));

    track({"vintage"});
    ASSERT_TRUE(waitUntil([&] { return model.rows().size() == 3; }));

    model.observe(kApp, "de");
    // Checked with no wait in between: rows of the old market must be gone when observe returns,
    // not when the new ones arrive.
    EXPECT_TRUE(model.rows().empty());
    ASSERT_TRUE(waitUntil([&] { return model.rows().size() == 1; }));

    model.observe(std::nullopt, "us");
    EXPECT_TRUE(model.rows().empty());
    EXPECT_FALSE(model.isObserving());
    // This commit is in the market observed last. Draining the events gives a leftover observation
    // its chance to deliver, so the empty list afterwards shows that observing has ended.
    track({"later"}, "de");
    testing::drainEvents();
    EXPECT_TRUE(model.rows().empty());
}

TEST_F(KeywordsViewModelTest, ACommitThatChangesOneKeywordUpdatesOnlyItsRowInPlace) {
    track({"collage", "photo editor", "vintage"});
    model.observe(kApp, "us");
    ASSERT_TRUE(waitUntil([&] { return model.rows().size() == 3; }));
    const auto before = model.rowsSnapshot();
    // Copies of the neighbouring rows, taken before the commit. The update writes into the list
    // that the snapshot shares, so comparing with the snapshot itself would prove nothing about
    // them.
    const std::vector<TrackedKeywordRow> untouched{before->at(0), before->at(2)};
    QSignalSpy changed(&model, &KeywordsViewModel::rowsChanged);
    QSignalSpy updated(&model, &KeywordsViewModel::rowsUpdated);

    const std::int64_t editor = before->at(1).keywordId;
    container.ranks().upsert({{kApp, editor, "us", DayKey::from(harness.net.clock->now()), 4}});
    ASSERT_TRUE(waitUntil([&] { return !updated.isEmpty(); }));
    // Lets any further signal arrive before counting; otherwise a second update, or a change of
    // the whole list, could slip in unseen after the wait.
    testing::drainEvents();
    EXPECT_EQ(changed.size(), 0);
    ASSERT_EQ(updated.size(), 1);
    EXPECT_EQ(updated.front().front().value<std::vector<std::int64_t>>(), std::vector<std::int64_t>{editor});
    // Still the same list as before the commit: the new position was written into it, and no other
    // list took its place.
    EXPECT_EQ(model.rowsSnapshot(), before);
    EXPECT_EQ(model.rows()[1].position, 4);
    EXPECT_EQ((std::vector<TrackedKeywordRow>{model.rows()[0], model.rows()[2]}), untouched);

    // A keyword that comes makes a new list.
    track({"aurora"});
    // The new term comes first and moves "photo editor" from index 1 to 2, where it must still
    // carry position 4 from the earlier update.
    ASSERT_TRUE(waitUntil([&] { return changed.size() == 1; }));
    EXPECT_EQ(terms(model.rows()), (std::vector<std::string>{"aurora", "collage", "photo editor", "vintage"}));
    EXPECT_EQ(model.rows()[2].position, 4);
}

TEST_F(KeywordsViewModelTest, TheSearchMatchesTheSameRowsWhileAndAfterItsTermsArePrepared) {
    // Terms the search folds or keeps apart: case, accents composed or not, full width, spacing.
    const std::vector<TrackedKeywordRow> rows{keywordRow(1, "Café Photo"), keywordRow(2, "cafe\u0301 app"),
                                              keywordRow(3, "PHOTO  editor"), keywordRow(4, "ｐｈｏｔｏ"),
                                              keywordRow(5, "cafe")};
    struct Case {
        std::string query;
        std::vector<std::size_t> expected;
    };
    // An accent in the query must be matched, so "café" finds rows 0 and 1, while plain "CAFE"
    // also finds row 4. Quotes narrow the match: "cafe" in quotes leaves row 4 alone. Full-width
    // letters stay apart, so "photo" misses row 3, and the double space in row 2 does not hinder
    // "photo editor". An empty query keeps every row.
    const std::vector<Case> cases{{"", {0, 1, 2, 3, 4}},   {"café", {0, 1}},  {"CAFE", {0, 1, 4}},   {"photo", {0, 2}},
                                  {"\"café photo\"", {0}}, {"\"cafe\"", {4}}, {"photo editor", {2}}, {"x", {}}};
    // Run once right after the rows are set and once when preparation has ended, so both ways of
    // searching must give equal answers. Each query is also asked row by row, because shows and
    // filteredIndices have to agree.
    const auto check = [&](const char* when) {
        for (const auto& c : cases) {
            model.setQuery(c.query);
            EXPECT_EQ(model.filteredIndices(), c.expected) << c.query << " " << when;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const bool expected = std::find(c.expected.begin(), c.expected.end(), i) != c.expected.end();
                EXPECT_EQ(model.shows(model.rows()[i]), expected) << c.query << " " << when;
            }
        }
    };
    model.setRows(rows);
    check("at once");
    ASSERT_TRUE(waitUntil([&] { return !model.isPreparingSearch(); }));
    check("when prepared");

    // A new list is searched by its own terms, never by those of the list before.
    std::vector<TrackedKeywordRow> reordered(rows.rbegin(), rows.rend());
    // Reversed, the rows that match "photo" stand at 2 and 4, and the added one at 5. Search forms
    // left over from the old list would point to 0 and 2 instead.
    reordered.push_back(keywordRow(6, "photo"));
    model.setRows(reordered);
    model.setQuery("photo");
    EXPECT_EQ(model.filteredIndices(), (std::vector<std::size_t>{2, 4, 5}));
    ASSERT_TRUE(waitUntil([&] { return !model.isPreparingSearch(); }));
    EXPECT_EQ(model.filteredIndices(), (std::vector<std::size_t>{2, 4, 5}));
}

TEST_F(KeywordsViewModelTest, ListsThatDoNotComePreparedAreMadeOffTheGuiThreadWhileLaterChangesWait) {
    // Gives each row one trend point, so the test can see that trends come and go together with
    // their rows.
    const auto withTrend = [](std::int64_t id, std::string term, std::int64_t popularity) {
        auto row = keywordRow(id, std::move(term), popularity);
        row.trend = {{"2025-03-01", id}};
        return row;
    };
    // Waits until the first list is prepared and only then attaches the spies, so the counts below
    // cover just the changes that follow.
    model.setRows({withTrend(1, "alpha", 10), withTrend(2, "beta", 20), withTrend(3, "gamma", 30)});
    ASSERT_TRUE(waitUntil([&] { return !model.isPreparingSearch(); }));
    QSignalSpy changed(&model, &KeywordsViewModel::rowsChanged);
    QSignalSpy updated(&model, &KeywordsViewModel::rowsUpdated);

    // A keyword comes and one goes; a value changes while their list is made. The rows stay as
    // they are until it comes, then the change that waited applies to it.
    model.applyChange({false, {withTrend(4, "Délta", 40)}, {2}});
    // On its own this would be an update in place. It has to wait for the list being made, or that
    // list, built from the older rows, would bring popularity 10 back.
    model.applyChange({false, {withTrend(1, "alpha", 50)}, {}});
    EXPECT_EQ(terms(model.rows()), (std::vector<std::string>{"alpha", "beta", "gamma"}));
    EXPECT_EQ(model.rows()[0].popularity, 10);
    // Waiting for the update covers both steps, as the held change can only apply once the new
    // list is there: one rowsChanged first, then rowsUpdated.
    ASSERT_TRUE(waitUntil([&] { return !updated.isEmpty(); }));
    EXPECT_EQ(changed.size(), 1);
    // The new row stands in front of those kept, and these keep their order among themselves.
    EXPECT_EQ(terms(model.rows()), (std::vector<std::string>{"Délta", "alpha", "gamma"}));
    EXPECT_EQ(model.rows()[1].popularity, 50);
    EXPECT_TRUE(model.trend(2).empty());
    EXPECT_EQ(model.trend(4).size(), 1u);
    // Its terms' search forms came with it.
    EXPECT_FALSE(model.isPreparingSearch());
    model.setQuery("DÉLTA");
    EXPECT_EQ(model.filteredIndices(), std::vector<std::size_t>{0});
    model.setQuery("");

    // A whole list read without its order comes with the order too.
    model.applyDecodedChange(
        DecodedRowsChange::decoded({true, {keywordRow(5, "echo", 5), keywordRow(6, "fox", 6)}, {}}));
    ASSERT_TRUE(waitUntil([&] { return changed.size() == 2; }));
    EXPECT_EQ(terms(model.rows()), (std::vector<std::string>{"echo", "fox"}));
    ASSERT_NE(model.sortedPositions(defaultKeywordSortOrder()), nullptr);
    // Sorted positions are indices into rows(): {1, 0} puts "fox" before "echo" in the default
    // order, while the rows themselves stay as they came.
    EXPECT_EQ(*model.sortedPositions(defaultKeywordSortOrder()), (std::vector<std::size_t>{1, 0}));
    EXPECT_FALSE(model.isPreparingSearch());

    // A whole list that comes prepared while one is made stands for it.
    model.applyChange({false, {keywordRow(7, "golf", 7)}, {}});
    model.applyDecodedChange(
        DecodedRowsChange::decodedAndPrepared({true, {keywordRow(8, "hotel", 8)}, {}}, defaultKeywordSortOrder()));
    EXPECT_EQ(terms(model.rows()), std::vector<std::string>{"hotel"});
    testing::drainEvents();
    EXPECT_EQ(terms(model.rows()), std::vector<std::string>{"hotel"});
}

TEST_F(KeywordsViewModelTest, AddingTracksTheTermsAndItsRefreshPassReadsThem) {
    model.observe(kApp, "us");
    QSignalSpy adding(&model, &KeywordsViewModel::isAddingChanged);
    bool done = false;
    // Commas and line breaks both part the terms, and the repeated "photo editor" counts once,
    // which leaves two keywords to track.
    model.addKeywords("photo editor, Collage\nphoto editor", kApp, "us", [&] { done = true; });
    EXPECT_TRUE(model.isAdding());
    ASSERT_TRUE(waitUntil([&] { return done; }, std::chrono::seconds(60)));
    EXPECT_FALSE(model.isAdding());
    // One signal when adding starts and one when it ends.
    EXPECT_EQ(adding.count(), 2);
    EXPECT_FALSE(model.errorMessage());
    // Rows come through the observation and not through the callback, so the values read by the
    // pass may show up some time after done is set.
    ASSERT_TRUE(waitUntil([&] {
        return model.rows().size() == 2 &&
               std::all_of(model.rows().begin(), model.rows().end(), [](const TrackedKeywordRow& row) {
                   return row.position && row.popularity && row.difficulty;
               });
    }));
    for (const auto& row : model.rows()) {
        EXPECT_EQ(row.position, 3) << row.term;
        EXPECT_EQ(row.appsCount, 41) << row.term;
        EXPECT_TRUE(row.lastUpdate) << row.term;
    }
    // One search per distinct term; the repeated one costs no request.
    EXPECT_EQ(harness.net.store.received("/search").size(), 2u);
}

TEST_F(KeywordsViewModelTest, TextWithoutTermsStillRunsOnePassAndReportsNothing) {
    model.setErrorMessage("Could not remove keyword: earlier");
    bool done = false;
    model.addKeywords(" , ,", kApp, "us", [&] { done = true; });
    // The old message goes as soon as adding starts, before the pass has finished.
    EXPECT_FALSE(model.errorMessage());
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_FALSE(model.errorMessage());
    EXPECT_TRUE(container.tracking().trackedKeywords(kApp, "us").empty());
}

TEST_F(KeywordsViewModelTest, TypedTermsTooLongToBeKeywordsAreLeftOutAndSaid) {
    // One character over the limit, the shortest term that is refused. Only that term is dropped:
    // "photo" beside it is still tracked, and the message counts what was left out.
    const std::string tooLong(NormalizedTerm::kMaxCharacters + 1, 'x');
    bool done = false;
    model.addKeywords("photo," + tooLong, kApp, "us", [&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(model.errorMessage(), "Could not add keywords: 1 keyword is longer than 200 characters.");
    ASSERT_EQ(container.tracking().trackedKeywords(kApp, "us").size(), 1u);
    EXPECT_EQ(container.tracking().trackedKeywords(kApp, "us")[0].term, "photo");
    EXPECT_EQ(KeywordsViewModel::tooLongSentence(3), "3 keywords are longer than 200 characters.");
}

TEST_F(KeywordsViewModelTest, AFailureToTrackIsReportedAndRunsNoPass) {
    // No stored app 7: tracking for it breaks the database's rules.
    bool done = false;
    model.addKeywords("photo", AppID{7}, "us", [&] { done = true; });
    // The callback runs on failure too, so a caller waiting for it is not left hanging.
    ASSERT_TRUE(waitUntil([&] { return done; }));
    ASSERT_TRUE(model.errorMessage());
    EXPECT_TRUE(model.errorMessage()->starts_with("Could not add keywords: ")) << *model.errorMessage();
    // Something must follow the prefix, so the message also carries a cause.
    EXPECT_GT(model.errorMessage()->size(), std::string("Could not add keywords: ").size());
    EXPECT_FALSE(model.isAdding());
    EXPECT_TRUE(harness.net.store.received("/search").empty());
}

TEST_F(KeywordsViewModelTest, RefreshingSelectedRowsMarksEachWhileItIsRead) {
    track({"photo", "collage"});
    model.observe(kApp, "us");
    ASSERT_TRUE(waitUntil([&] { return model.rows().size() == 2; }));
    QSignalSpy refreshing(&model, &KeywordsViewModel::refreshingChanged);
    // An empty selection marks nothing and gives no signal, so the count below starts from zero.
    model.refreshSelected({}, "us");
    EXPECT_EQ(refreshing.count(), 0);

    model.refreshSelected(model.rows(), "us");
    // Rows are read one after another: right after the call only the first is marked. Marking and
    // unmarking each of the two rows gives the four signals awaited next.
    EXPECT_EQ(model.refreshing(), std::set<std::int64_t>{model.rows()[0].keywordId});
    ASSERT_TRUE(waitUntil([&] { return refreshing.count() == 4; }));
    EXPECT_TRUE(model.refreshing().empty());
    EXPECT_EQ(harness.net.store.received("/search").size(), 2u);
    ASSERT_TRUE(waitUntil([&] { return model.rows()[0].position == 3 && model.rows()[1].position == 3; }));
}

TEST_F(KeywordsViewModelTest, TagNamesReloadInTheBackground) {
    track({"photo"});
    // Tags are attached to keyword ids, so a keyword has to be tracked before there is an id to
    // tag.
    const auto id = container.tracking().trackedKeywords(kApp, "us").front().keywordId;
    container.tags().add("core", {id}, kApp, "us", harness.net.clock->now());
    container.tags().add("Brand", {id}, kApp, "us", harness.net.clock->now());
    model.reloadTags();
    ASSERT_TRUE(waitUntil([&] { return model.allTags().size() == 2; }));
    // "core" was added first, so the names do not come in the order of adding.
    EXPECT_EQ(model.allTags(), (std::vector<std::string>{"Brand", "core"}));
}

TEST(KeywordsFiltersTest, EachBoundTreatsMissingValuesAsTheSpecSays) {
    // Static, so that the lambda in the table below can use it without capturing it.
    static constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    const auto bare = keywordRow(1, "bare");
    // Popularity 40, difficulty 70, position 11 and the tag "a". Position 11 lies just outside a
    // top 10 bound and inside a top 50 one.
    const auto ranked = keywordRow(2, "ranked", 40, 70, 11, {"a"});
    struct Case {
        const char* name;
        Filters filters;
        bool keepsBare;
        bool keepsRanked;
    };
    // Starts from default filters and changes only what a case names, so a wrong result points to
    // that one bound.
    const auto with = [](auto change) {
        Filters filters;
        change(filters);
        return filters;
    };
    // A missing popularity counts as 0: a minimum of 1 drops it and a maximum of 0 keeps it. A
    // missing difficulty fails on both sides, dropped by a minimum of 1 as well as by a maximum of
    // 99. A missing position passes only the largest bound, so a top 50 filter hides unranked rows
    // even without rankedOnly. Required tags must all be present: "a" alone does not satisfy "a"
    // and "b".
    const std::vector<Case> cases = {
        {"default", {}, true, true},
        {"min popularity 0", with([](Filters& f) { f.minPopularity = 0; }), true, true},
        {"min popularity 1", with([](Filters& f) { f.minPopularity = 1; }), false, true},
        {"max popularity 0", with([](Filters& f) { f.maxPopularity = 0; }), true, false},
        {"max difficulty 100", with([](Filters& f) { f.maxDifficulty = 100; }), true, true},
        {"max difficulty 99", with([](Filters& f) { f.maxDifficulty = 99; }), false, true},
        {"min difficulty 1", with([](Filters& f) { f.minDifficulty = 1; }), false, true},
        {"ranked only", with([](Filters& f) { f.rankedOnly = true; }), false, true},
        {"top 10 without ranked only", with([](Filters& f) { f.maxPosition = 10; }), false, false},
        {"top 50", with([](Filters& f) { f.maxPosition = 50; }), false, true},
        {"largest bound", with([](Filters& f) { f.maxPosition = kMax; }), true, true},
        {"required a", with([](Filters& f) { f.requiredTags = {"a"}; }), false, true},
        {"required a and b", with([](Filters& f) {
             f.requiredTags = {"a", "b"};
         }),
         false, false},
        {"hidden a", with([](Filters& f) { f.hiddenTags = {"a"}; }), true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.filters.keeps(bare), c.keepsBare) << c.name;
        EXPECT_EQ(c.filters.keeps(ranked), c.keepsRanked) << c.name;
    }
}

TEST(KeywordsFiltersTest, ATagModeMovesTheTagBetweenTheSets) {
    Filters filters;
    filters.setTagMode("a", Filters::TagMode::include);
    EXPECT_EQ(filters.tagMode("a"), Filters::TagMode::include);
    // Hiding must also take the tag out of the required set; a tag in both sets would let no row
    // through.
    filters.setTagMode("a", Filters::TagMode::hide);
    EXPECT_TRUE(filters.requiredTags.empty());
    EXPECT_EQ(filters.hiddenTags, std::set<std::string>{"a"});
    // The any mode leaves the tag in neither set, which brings the filters back to their default.
    filters.setTagMode("a", Filters::TagMode::any);
    EXPECT_TRUE(filters.isDefault());
}

TEST(KeywordsDetailsTest, LinesHaveEightTabSeparatedFieldsAndTheTextAHeader) {
    // Missing values leave their fields empty but keep the seven tabs, so later columns do not
    // shift.
    EXPECT_EQ(KeywordsViewModel::detailsLine(keywordRow(1, "kw")), "kw\t\t\t\t\t\t\t");
    auto full = keywordRow(2, "photo\tedit", 40, 20, 3, {"a", "b"});
    full.appsCount = 120;
    full.opportunity = 77;
    full.notes = "line\nbreak";
    EXPECT_EQ(KeywordsViewModel::detailsLine(full), "photo\tedit\t40\t20\t3\t120\t77\ta, b\tline\nbreak");
    const std::string header = "Keyword\tPopularity\tDifficulty\tPosition\tApps\tOpportunity\tTags\tNotes";
    // With no rows the header stands alone, without a line break after it; breaks come only
    // between lines, so the text never ends in one here.
    EXPECT_EQ(KeywordsViewModel::detailsText({}), header);
    EXPECT_EQ(KeywordsViewModel::detailsText({keywordRow(1, "a"), keywordRow(2, "b")}),
              header + "\na\t\t\t\t\t\t\t\nb\t\t\t\t\t\t\t");
}

}
}
