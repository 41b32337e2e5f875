// The competitor analysis job over the fake store: rows in phrase order, the budget, faults of
// single searches and a stop in the middle.

#include <gtest/gtest.h>

#include "../EngineFixture.hpp"
#include "ResearchStore.hpp"
#include "support/RankingApp.hpp"
#include "engine/research/CompetitorService.hpp"
#include "store/KeywordRepository.hpp"
#include "store/ScoreRepository.hpp"

using namespace kestravo;
using namespace kestravo::testing;

namespace {

constexpr std::int64_t kOwn = 1001;
constexpr std::int64_t kRival = 2001;

class CompetitorAnalysis : public ResearchStoreTest {
protected:
    // Stores one own app and one rival. The rival's subtitle is the source of the phrases, which
    // run from longest to shortest, so a budget of 4 takes the first four and leaves out "grid"
    // and "maker".
    CompetitorAnalysis() {
        addApp(kOwn, "Lumo", "Lumo Inc", true);
        addApp(kRival, "Snap Collage", "Snap Labs");
        // Phrases: photo grid maker, photo grid, grid maker, photo, grid, maker.
        snapshot(kRival, "Snap Collage", "Photo grid maker", "2024-03-01");
    }

    CompetitorService service() const { return engine.competitors(); }
    // Drains the stream to its end, so the rows come back only when the whole job is done. The
    // stop test uses the stream directly for that reason.
    std::vector<CompetitorKeywordRow> analyze(std::int64_t budget, std::int64_t competitor = kRival) const {
        return service().analyze(AppID{competitor}, AppID{kOwn}, "us", budget).collect();
    }
    // Looks the keyword up without creating it, so checking a score does not disturb the tests
    // that count keywords.
    std::optional<KeywordScore> latestScore(const std::string& term) const {
        const auto id = KeywordRepository(db).id(term);
        return id ? ScoreRepository(db).latest(*id, "us") : std::nullopt;
    }
    // Builds an expected row with whatever score is stored at the moment of the call. It therefore
    // has to be called after the analysis, and it checks that rows agree with the stored scores,
    // not what the scores are.
    CompetitorKeywordRow row(const std::string& term, std::optional<std::int64_t> theirs,
                             std::optional<std::int64_t> own) const {
        const auto score = latestScore(term);
        return {term, theirs, own, score ? score->popularity : std::nullopt,
                score ? std::optional(score->difficulty) : std::nullopt};
    }
    std::int64_t keywordCount() const { return count("SELECT COUNT(*) FROM keyword"); }
};

// Runs the same test once for each kind of store fault, since a failed search must have the same
// effect whatever its cause.
class CompetitorAnalysisFault : public CompetitorAnalysis, public ::testing::WithParamInterface<StoreFault> {};

TEST_P(CompetitorAnalysisFault, RowsComeInPhraseOrderWithinTheBudgetAndAFailedSearchLeavesItsRanksOut) {
    // The first phrase has both apps far apart, the third has them close together, and the fourth
    // has no results, so found, failed and absent ranks are all covered within a budget of 4.
    searchResults("photo grid maker", placedResults(30, {{kRival, 3}, {kOwn, 25}}));
    searchFault("photo grid", GetParam().answer);
    searchResults("grid maker", placedResults(10, {{kOwn, 1}, {kRival, 2}}));
    searchResults("photo", {});
    // An older score of the failing phrase still fills its popularity and difficulty.
    KeywordScore older;
    // The keyword must exist before the score, which refers to it by id.
    older.keywordId = KeywordRepository(db).findOrCreate("photo grid", harness.clock->now());
    older.country = "us";
    older.day = "2024-03-01";
    older.popularity = 33;
    older.difficulty = 44;
    ScoreRepository(db).upsert(older);

    const auto rows = analyze(4);

    // The failed phrase keeps its place in the order with both ranks empty and the older 33 and
    // 44. Those are written out here, not taken through row(), so that they are really compared.
    // "photo" has empty ranks as well, but because its search found neither app.
    EXPECT_EQ(rows, (std::vector{row("photo grid maker", 3, 25), CompetitorKeywordRow{"photo grid", {}, {}, 33, 44},
                                 row("grid maker", 2, 1), row("photo", {}, {})}));
    // Rank 3 against 25 is a gap.
    EXPECT_TRUE(rows[0].isGap());
    EXPECT_TRUE(rows[0].popularity && rows[0].difficulty);
    EXPECT_EQ(askedOnce("/search"),
              (std::vector<std::string>{"photo grid maker", "photo grid", "grid maker", "photo"}));
    // A phrase past the budget is not even stored as a keyword.
    EXPECT_FALSE(KeywordRepository(db).id("grid"));
    EXPECT_TRUE(store().received("/us/app/id2001").empty()) << "the stored subtitle needs no page";
}

INSTANTIATE_TEST_SUITE_P(Faults, CompetitorAnalysisFault, ::testing::ValuesIn(storeFaults()), faultName);

TEST_F(CompetitorAnalysis, NothingToAnalyse) {
    EXPECT_TRUE(analyze(40, 999).empty()) << "competitor not stored";
    EXPECT_TRUE(analyze(0).empty()) << "budget 0";
    // Both calls above end before any phrase is stored.
    EXPECT_EQ(keywordCount(), 0);

    // The latest snapshot has no subtitle: every phrase would hold a title word. The page is
    // not the analysis's to read, even when it has one.
    snapshot(kRival, "Snap Collage", std::nullopt, "2024-03-02");
    appPage(kRival, "Snap Collage", "Photo grid maker");
    EXPECT_TRUE(analyze(40).empty());
    EXPECT_TRUE(asked("/search").empty());
    EXPECT_TRUE(store().received("/us/app/id2001").empty());
}

TEST_F(CompetitorAnalysis, AFreshlyAddedCompetitorsPhrasesComeFromTheSubtitleStoredWhenItWasAdded) {
    constexpr std::int64_t kAdded = 300'001;
    // The app must be known to the fake store first, since adding it needs a successful lookup.
    // Its page supplies the subtitle that is stored with the first snapshot.
    storeName(kAdded, "Tiny Planner");
    appPage(kAdded, "Tiny Planner", "Habit tracker");
    engine.trackingService().addApp(std::to_string(kAdded), "us", false, std::nullopt);
    // Taken after the add, which reads the page itself. Only reads beyond this number would come
    // from the analysis.
    const auto pageReads = store().received("/us/app/id300001").size();

    std::vector<std::string> terms;
    for (const auto& row : analyze(40, kAdded)) terms.push_back(row.term);
    // The whole subtitle comes first, then its single words in their order.
    EXPECT_EQ(terms, (std::vector<std::string>{"habit tracker", "habit", "tracker"}));
    EXPECT_EQ(store().received("/us/app/id300001").size(), pageReads) << "the analysis reads no page";
}

TEST_F(CompetitorAnalysis, RankingAppsPhrasesTakeEachAppsSubtitleFromWhereItCanBeHad) {
    appPage(3001, "Tiny Planner", "Habit tracker");
    appPage(3003, "Late Page", "Budget notes");
    // Each entry takes another route to a subtitle, so their order matters: the pages of 3001 and
    // 3002 use up the limit before 3003 is reached.
    const std::vector<Competitor> apps{
        rankingApp(3000, "Given", "Daily journal"), // the read's own subtitle
        rankingApp(kRival, "Snap Collage", std::nullopt), // the stored one
        rankingApp(3001, "Tiny Planner", std::nullopt), // its page
        rankingApp(3002, "No Page", std::nullopt), // a page that fails, still counted
        rankingApp(3001, "Tiny Planner", std::nullopt), // once only
        rankingApp(3003, "Late Page", std::nullopt), // past the page limit
    };
    std::vector<std::pair<std::int64_t, std::int64_t>> progress;
    // The 1 allows one phrase per app and the 2 allows two page reads. The failed page of 3002
    // uses one of them, so 3003 gets none.
    const auto phrases = service().rankingAppsPhrases(
        apps, "us", 1, 2, [&](std::int64_t done, std::int64_t total) { progress.emplace_back(done, total); });

    // With one phrase per app only the longest is taken, as in "photo grid maker" for the stored
    // subtitle. The apps without a usable subtitle add nothing and leave no blank entry.
    EXPECT_EQ(phrases, (std::vector<std::string>{"daily journal", "photo grid maker", "habit tracker"}));
    // Six entries with one repeat make a total of 5. Apps whose page fails or is past the limit
    // still move the progress on, so it reaches its total.
    EXPECT_EQ(progress, (std::vector<std::pair<std::int64_t, std::int64_t>>{{1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}}));
    EXPECT_EQ(store().received("/us/app/id3003").size(), 0u);
}

TEST_F(CompetitorAnalysis, TheSameDayReusesTheStoredReads) {
    searchResults("photo grid maker", placedResults(5, {{kRival, 1}}));
    ASSERT_EQ(analyze(1).size(), 1u);
    // Counted after the first run. The clock does not move in this test, so the two runs below
    // fall on the same day and must be answered from the database.
    const auto searches = asked("/search").size();
    EXPECT_EQ(analyze(1), analyze(1));
    EXPECT_EQ(asked("/search").size(), searches);
}

TEST_F(CompetitorAnalysis, AStopEndsTheJobBeforeTheNextPhraseAndKeepsNoHalfRead) {
    searchResults("photo grid maker", placedResults(5, {{kRival, 1}}));
    // This search never answers, which holds the job inside the second phrase until it is
    // cancelled.
    searchFault("photo grid", FakeAnswer::stalled());
    std::vector<CompetitorKeywordRow> rows;
    {
        auto stream = service().analyze(AppID{kRival}, AppID{kOwn}, "us", 40);
        // The first row is taken before the stop, so it must survive it.
        rows.push_back(*stream.next());
        // Without this wait the cancel could arrive before the second search starts, and the test
        // would no longer cover a stop in the middle of a read.
        ASSERT_TRUE(waitForSearch("photo grid"));
        stream.cancel();
        // After a cancel the stream ends normally with an empty value.
        EXPECT_FALSE(stream.next());
    }
    EXPECT_EQ(rows, (std::vector{row("photo grid maker", 1, {})}));
    // The keyword was created before its search began, so it exists, but no read may be recorded
    // for it. A half read kept here would be taken for a finished one on the same day.
    const auto cut = KeywordRepository(db).id("photo grid");
    ASSERT_TRUE(cut);
    EXPECT_EQ(count("SELECT COUNT(*) FROM searchRead WHERE keywordId = ?", {*cut}), 0);
    EXPECT_FALSE(KeywordRepository(db).id("grid maker"));
    EXPECT_EQ(askedOnce("/search"), (std::vector<std::string>{"photo grid maker", "photo grid"}));
}

TEST(CompetitorKeywordRow, GapsAndSortKeys) {
    const auto row = [](std::optional<std::int64_t> theirs, std::optional<std::int64_t> own) {
        return CompetitorKeywordRow{"term", theirs, own, {}, {}};
    };
    // A gap needs the rival at rank 10 or better and the own app absent or beyond rank 20. The
    // pairs sit on both edges: 10 and 21 is a gap, while an own rank of 20 or a rival rank of 11
    // is not.
    EXPECT_TRUE(row(3, 25).isGap());
    EXPECT_TRUE(row(10, 21).isGap());
    EXPECT_TRUE(row(3, {}).isGap());
    EXPECT_FALSE(row(3, 20).isGap());
    EXPECT_FALSE(row(11, {}).isGap());
    EXPECT_FALSE(row({}, {}).isGap());

    const auto absent = row({}, {});
    // Missing ranks and a missing difficulty take the largest value, so they come last when the
    // lowest is listed first. A missing popularity takes -1 instead, which puts it below any real
    // score and last when the highest is listed first.
    EXPECT_EQ(absent.theirRankSortKey(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(absent.ownRankSortKey(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(absent.difficultySortKey(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(absent.popularitySortKey(), -1);
    const CompetitorKeywordRow full{"term", 4, 9, 50, 60};
    EXPECT_EQ(
        std::tuple(full.theirRankSortKey(), full.ownRankSortKey(), full.popularitySortKey(), full.difficultySortKey()),
        std::tuple(4, 9, 50, 60));
}

}
