/*
 * Checks the repositories for stored searches, rank points, keyword scores and app insights
 * against one in-memory database. Each test writes through a repository and reads back through it,
 * and some change the stored rows with plain SQL in between to see how odd data is decoded. Two
 * kinds of rule recur: which row wins when a day is written twice, and which row counts as the
 * latest. Broken JSON raises an error, while unknown words in the enum columns tested here fall
 * back to a default.
 */
#include <limits>

#include "store/InsightRepository.hpp"
#include "store/RankRepository.hpp"
#include "store/ScoreRepository.hpp"
#include "store/SearchReadRepository.hpp"
#include "store/StoreFixture.hpp"

namespace kestravo {
namespace {

class ReadsAndScoresTest : public testing::StoreTest {
protected:
    // Reads, rank points, scores and insights refer to keywords and apps by foreign key, so these
    // parents must exist before a test writes. The fixed ids 7 and 8 are used directly below.
    void SetUp() override {
        for (const auto id : {1, 2, 3}) addApp(id);
        run("INSERT INTO keyword (id, term, createdAt) VALUES (7, 'photo', '2025-01-01'), (8, 'video', '2025-01-01')");
    }

    // Builds one competitor per id, in the same order as the ids. The term is a dummy on purpose:
    // a stored read takes its term from the keyword row, so reading back "photo" proves that this
    // one was not kept.
    static RankedSearch search(const char* fetchedAt, std::vector<AppID> ids, const char* country = "us") {
        std::vector<Competitor> competitors;
        for (const auto id : ids) {
            competitors.push_back({id, "n", "d", 1, std::nullopt, 0, 0, std::nullopt, std::nullopt, std::nullopt});
        }
        return RankedSearch("ignored", country, at(fetchedAt), ids, competitors, 42, SearchSource::appStoreSSR);
    }

    // Only day and difficulty vary, so two scores for the same day differ in nothing but the
    // difficulty and show which write survived.
    static KeywordScore score(const char* day, std::int64_t difficulty) {
        return {7,          "us",         day,       50, PopularitySource::apple, 10, 50, std::nullopt,
                difficulty, {{"a", 0.5}}, {"brand"}, "2"};
    }

    SearchReadRepository reads{db};
    RankRepository ranks{db};
    ScoreRepository scores{db};
    InsightRepository insights{db};
};

TEST_F(ReadsAndScoresTest, OneReadPerKeywordMarketAndUtcDay) {
    // The two fetch times are two seconds apart but fall on either side of midnight UTC, so they
    // make two rows. The day comes from fetchedAt, not from a separate argument.
    reads.upsert(search("2025-03-07 23:59:59.000", {AppID{1}}), 7);
    reads.upsert(search("2025-03-08 00:00:01.000", {AppID{2}}), 7);
    const auto firstId = count("SELECT id FROM searchRead WHERE day = '2025-03-08'");
    reads.upsert(search("2025-03-08 12:00:00.000", {AppID{3}, AppID{1}}), 7);
    EXPECT_EQ(count("SELECT COUNT(*) FROM searchRead"), 2);
    // A second read on the same day replaces the row under a new, larger id instead of updating it
    // in place, so an id held across an upsert no longer finds the read.
    EXPECT_GT(count("SELECT id FROM searchRead WHERE day = '2025-03-08'"), firstId);

    const auto latest = reads.latest(7, "us");
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->term(), "photo");
    EXPECT_EQ(latest->rankedIds(), (std::vector{AppID{3}, AppID{1}}));
    EXPECT_EQ(*latest, RankedSearch("photo", "us", at("2025-03-08 12:00:00.000"), {AppID{3}, AppID{1}},
                                    search("2025-03-08 12:00:00.000", {AppID{3}, AppID{1}}).competitors(), 42,
                                    SearchSource::appStoreSSR));
    EXPECT_EQ(reads.all(7, "us").size(), 2u);
    // Reads come back oldest day first, so index 0 is the read of 2025-03-07.
    EXPECT_EQ(reads.all(7, "us")[0].rankedIds(), std::vector{AppID{1}});
    EXPECT_TRUE(reads.read(7, "us", "2025-03-07"));
    EXPECT_FALSE(reads.read(7, "us", "2025-03-06"));
    EXPECT_TRUE(reads.hasRead(7, "us", "2025-03-07"));
    EXPECT_FALSE(reads.hasRead(7, "de", "2025-03-07"));
    EXPECT_EQ(reads.allKeywordCountryPairs(), (std::vector<KeywordCountryPair>{{7, "us"}}));
    EXPECT_EQ(reads.days(7, "us"), (std::vector<std::string>{"2025-03-07", "2025-03-08"}));
    EXPECT_TRUE(reads.days(7, "de").empty());
    // Keyword 8 exists but was never read, which gives nullopt rather than an error.
    EXPECT_EQ(reads.latest(8, "us"), std::nullopt);
}

TEST_F(ReadsAndScoresTest, KeywordsWhoseLatestReadListsAnApp) {
    reads.upsert(search("2025-03-07 12:00:00.000", {AppID{1}}), 7);
    reads.upsert(search("2025-03-08 12:00:00.000", {AppID{2}}), 7);
    reads.upsert(search("2025-03-08 12:00:00.000", {AppID{2}, AppID{1}}), 8);
    reads.upsert(search("2025-03-08 12:00:00.000", {AppID{1}}, "us~ipad"), 7);
    // Keyword 7 listed app 1 on 2025-03-07, but its latest us read lists only app 2, so just
    // keyword 8 remains. The "us~ipad" read does not change this, because it counts as a market of
    // its own.
    EXPECT_EQ(reads.keywordsWhoseLatestReadLists(AppID{1}, "us"), std::vector<std::int64_t>{8});
    EXPECT_EQ(reads.keywordsWhoseLatestReadLists(AppID{2}, "us"), (std::vector<std::int64_t>{7, 8}));
    EXPECT_EQ(reads.keywordsWhoseLatestReadLists(AppID{1}, "us~ipad"), std::vector<std::int64_t>{7});
    // Ids that are not readable are left for the caller to judge.
    run("UPDATE searchRead SET rankedIds = CAST('not json' AS BLOB) WHERE keywordId = 8");
    // App 3 is in no read. Keyword 8 is returned because its ids cannot be parsed, while keyword
    // 7, whose ids can be, is left out.
    EXPECT_EQ(reads.keywordsWhoseLatestReadLists(AppID{3}, "us"), std::vector<std::int64_t>{8});
}

TEST_F(ReadsAndScoresTest, StoredReadsPassThroughTheReadConstructor) {
    reads.upsert(search("2025-03-07 10:00:00.000", {AppID{1}}), 7);
    // The list holds 5 twice and then 100 to 349, 252 entries in all. Reading it drops the
    // repeated 5, so index 1 is 100, and cuts the remaining 251 to 200.
    std::string ids = "[5,5";
    for (int i = 0; i < 250; ++i) ids += "," + std::to_string(100 + i);
    ids += "]";
    // Uses db.write directly because the ids are bound as a blob argument, which the run helper
    // cannot take.
    db.write([&](sql::Connection& c) {
        c.execute("UPDATE searchRead SET rankedIds = ?, competitors = CAST('[]' AS BLOB), source = 'iTunes'",
                  {sql::Blob{ids}});
    });
    const auto read = reads.latest(7, "us");
    ASSERT_EQ(read->rankedIds().size(), 200u);
    EXPECT_EQ(read->rankedIds()[1], AppID{100});
    EXPECT_EQ(read->source(), SearchSource::itunes);

    // This is valid JSON, but the competitor lacks its fields. One such row makes both latest and
    // all throw; it is not skipped.
    run("UPDATE searchRead SET competitors = CAST('[{}]' AS BLOB)");
    EXPECT_THROW(reads.latest(7, "us"), DecodingError);
    EXPECT_THROW(reads.all(7, "us"), DecodingError);
}

TEST_F(ReadsAndScoresTest, AReadWhoseJsonCannotBeMadeWritesNothing) {
    auto bad = search("2025-03-07 10:00:00.000", {AppID{1}});
    auto competitors = bad.competitors();
    // JSON has no way to write NaN, so encoding fails. The count below proves that the failure
    // leaves no partial row behind.
    competitors[0].averageRating = std::nan("");
    EXPECT_THROW(
        reads.upsert(RankedSearch("x", "us", bad.fetchedAt(), bad.rankedIds(), competitors, 1, SearchSource::itunes),
                     7),
        EncodingError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM searchRead"), 0);
}

TEST_F(ReadsAndScoresTest, RankPointsUpsertOrFillIn) {
    ranks.upsert({{AppID{1}, 7, "us", "2025-03-01", 4}});
    // The first point already exists and keeps position 4; only 2025-03-02 is added with 9. An
    // empty list is accepted too.
    ranks.insertMissing({{AppID{1}, 7, "us", "2025-03-01", 9}, {AppID{1}, 7, "us", "2025-03-02", 9}});
    ranks.insertMissing({});
    EXPECT_EQ(ranks.history(AppID{1}, 7, "us", std::nullopt, std::nullopt),
              (std::vector<RankPoint>{{AppID{1}, 7, "us", "2025-03-01", 4}, {AppID{1}, 7, "us", "2025-03-02", 9}}));
    // An absent position is a value of its own: upsert overwrites the 4 with it and the row stays.
    ranks.upsert({{AppID{1}, 7, "us", "2025-03-01", std::nullopt}});
    // Both ends of the range are inclusive, so equal bounds select one day. Reversed bounds give
    // an empty list, and an absent end leaves that side open.
    EXPECT_EQ(ranks.history(AppID{1}, 7, "us", "2025-03-01", "2025-03-01")[0].position, std::nullopt);
    EXPECT_TRUE(ranks.history(AppID{1}, 7, "us", "2025-03-02", "2025-03-01").empty());
    EXPECT_EQ(ranks.history(AppID{1}, 7, "us", "2025-03-02", std::nullopt).size(), 1u);
}

TEST_F(ReadsAndScoresTest, PairsMissingPointsNeedAReadAndAnAppWithoutAPoint) {
    run("INSERT INTO tracked VALUES (1, 7, 'us', '2025-01-01', NULL), (2, 7, 'us', '2025-01-01', NULL),"
        "(3, 7, 'us', '2025-01-01', NULL), (1, 8, 'us', '2025-01-01', NULL)");
    reads.upsert(search("2025-03-07 10:00:00.000", {}), 7);
    ranks.upsert({{AppID{1}, 7, "us", "2025-03-07", 1}, {AppID{2}, 7, "us", "2025-03-07", std::nullopt}});
    // Keyword 7 has a read for the day, even though it ranks nobody, and app 3 still lacks a
    // point. App 2's point without a position counts as present. Keyword 8 is tracked as well, but
    // has no read that day.
    EXPECT_EQ(ranks.pairsMissingPoints("2025-03-07"), (std::vector<KeywordCountryPair>{{7, "us"}}));
    ranks.insertMissing({{AppID{3}, 7, "us", "2025-03-07", std::nullopt}});
    EXPECT_TRUE(ranks.pairsMissingPoints("2025-03-07").empty());
}

TEST_F(ReadsAndScoresTest, LatestTwoAndChange) {
    EXPECT_FALSE(ranks.latestTwo(AppID{1}, 7, "us").current);
    EXPECT_EQ(ranks.change(AppID{1}, 7, "us", 1), std::nullopt);
    ranks.upsert({{AppID{1}, 7, "us", "2025-03-01", 12}});
    EXPECT_EQ(ranks.latestTwo(AppID{1}, 7, "us").current->day, "2025-03-01");
    EXPECT_FALSE(ranks.latestTwo(AppID{1}, 7, "us").previous);
    ranks.upsert({{AppID{1}, 7, "us", "2025-03-05", 8}});
    EXPECT_EQ(ranks.latestTwo(AppID{1}, 7, "us").previous->day, "2025-03-01");
    EXPECT_EQ(ranks.change(AppID{1}, 7, "us", 0), 0);
    // Counting back 3 days from the latest point, 2025-03-05, gives 2025-03-02. The last point on
    // or before that is 12 on 2025-03-01, so the change is 12 - 8 = 4, positive for a move up.
    // Going back 30 days finds no point and gives nullopt.
    EXPECT_EQ(ranks.change(AppID{1}, 7, "us", 3), 4);
    EXPECT_EQ(ranks.change(AppID{1}, 7, "us", 30), std::nullopt);
    ranks.upsert({{AppID{1}, 7, "us", "2025-03-06", std::nullopt}});
    // The latest point has no position, so there is no change even against itself.
    EXPECT_EQ(ranks.change(AppID{1}, 7, "us", 0), std::nullopt);

    // Positions of a crafted file whose difference no 64-bit integer holds.
    ranks.upsert({{AppID{1}, 7, "us", "2025-03-01", std::numeric_limits<std::int64_t>::min()},
                  {AppID{1}, 7, "us", "2025-03-06", 1}});
    // Five days before 2025-03-06 is 2025-03-01, so the change would be the smallest 64-bit value
    // minus 1. The overflow is reported as nullopt.
    EXPECT_EQ(ranks.change(AppID{1}, 7, "us", 5), std::nullopt);
}

TEST_F(ReadsAndScoresTest, ScoresPerDayWithTheirJson) {
    scores.upsert(score("2025-03-02", 30));
    scores.upsert(score("2025-03-01", 20));
    // Replaces the 30 stored for the same day. The days are also written out of order, so latest
    // and history must sort by day and not by insertion.
    scores.upsert(score("2025-03-02", 35));
    scores.upsert({7, "de", "2025-03-09", {}, PopularitySource::estimated, {}, {}, {}, 1, {}, {}, "2"});
    EXPECT_EQ(scores.latest(7, "us"), score("2025-03-02", 35));
    EXPECT_EQ(scores.history(7, "us"), (std::vector{score("2025-03-01", 20), score("2025-03-02", 35)}));
    EXPECT_EQ(scores.score(7, "us", "2025-03-03"), std::nullopt);
    db.read([](sql::Connection& c) {
        // Empty sub-scores and flags are stored as an empty object and array, not as NULL.
        EXPECT_EQ(c.fetchOne<std::string>("SELECT difficultySubScores || flags FROM keywordScore WHERE country = 'de'"),
                  "{}[]");
        EXPECT_EQ(c.fetchOne<std::string>("SELECT typeof(flags) FROM keywordScore LIMIT 1"), "blob");
    });
    EXPECT_EQ(scores.latest(7, "de")->flags, std::vector<std::string>{});

    // A source word that matches no plain enum name here still reads as estimated and does not
    // throw.
    run("UPDATE keywordScore SET popSource = 'estimatedcapped' WHERE country = 'de'");
    EXPECT_EQ(scores.latest(7, "de")->popSource, PopularitySource::estimated);

    auto infinite = score("2025-03-03", 1);
    // Infinity has no JSON form either, so the upsert must throw and leave the day without a
    // score.
    infinite.difficultySubScores["x"] = INFINITY;
    EXPECT_THROW(scores.upsert(infinite), EncodingError);
    EXPECT_EQ(scores.score(7, "us", "2025-03-03"), std::nullopt);

    for (const char* broken :
         {"UPDATE keywordScore SET flags = CAST('{}' AS BLOB) WHERE day = '2025-03-01'",
          "UPDATE keywordScore SET difficultySubScores = CAST('{' AS BLOB) WHERE day = '2025-03-01'"}) {
        // Restores both JSON columns before each case, so that the error comes from the one column
        // broken next. The first case is valid JSON of the wrong shape, the second is cut short.
        // history throws although the row of 2025-03-02 is intact.
        run("UPDATE keywordScore SET flags = CAST('[]' AS BLOB), difficultySubScores = CAST('{}' AS BLOB)");
        run(broken);
        EXPECT_THROW(scores.history(7, "us"), DecodingError) << broken;
        EXPECT_THROW(scores.score(7, "us", "2025-03-01"), DecodingError) << broken;
    }
}

TEST_F(ReadsAndScoresTest, InsightsLatestPerKeywordHighestOpportunityFirst) {
    const auto insight = [](std::int64_t keyword, const char* day, std::int64_t opportunity) {
        return AppKeywordInsight{AppID{1},    keyword,
                                 "us",        day,
                                 5,           RankSource::observed,
                                 1.5,         2.5,
                                 opportunity, OpportunityClassification::sweetSpot};
    };
    insights.upsert(insight(7, "2025-03-01", 90));
    insights.upsert(insight(7, "2025-03-02", 10));
    insights.upsert(insight(8, "2025-03-01", 50));
    insights.upsert(insight(8, "2025-03-01", 60));
    // Keyword 7 is represented by its newest day with 10, not by its older 90. Keyword 8 keeps the
    // rewritten 60 and so comes first.
    EXPECT_EQ(insights.latestRows(AppID{1}, "us"),
              (std::vector{insight(8, "2025-03-01", 60), insight(7, "2025-03-02", 10)}));
    EXPECT_EQ(insights.latest(AppID{1}, 7, "us"), insight(7, "2025-03-02", 10));
    EXPECT_EQ(insights.latest(AppID{2}, 7, "us"), std::nullopt);

    // The match is case-sensitive: 'Observed' is not recognised and becomes modeled, and the
    // unknown 'great' becomes skip.
    run("UPDATE appKeywordInsight SET rankSource = 'Observed', classification = 'great'");
    const auto read = insights.latest(AppID{1}, 7, "us");
    EXPECT_EQ(read->rankSource, RankSource::modeled);
    EXPECT_EQ(read->classification, OpportunityClassification::skip);
}

} // namespace
} // namespace kestravo
