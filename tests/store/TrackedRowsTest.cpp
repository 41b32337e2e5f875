/*
 * Checks the rows shown for an app's tracked keywords in one market, from the database up to a
 * live table. Repositories write rank points, reads, scores, insights, tags and notes, and
 * trackedRows joins them into one row per keyword. The decoders of the joined columns and the
 * merging of TrackedRowsChange values are tested apart, without a database. The observation tests
 * then write through the same repositories and compare what is delivered with a fresh trackedRows
 * call, which serves as the reference.
 */
#include <algorithm>
#include <future>
#include <limits>
#include <random>

#include "models/DayKey.hpp"
#include "store/InsightRepository.hpp"
#include "store/RankRepository.hpp"
#include "store/ScoreRepository.hpp"
#include "store/SearchReadRepository.hpp"
#include "store/StoreFixture.hpp"
#include "store/StoreTestSupport.hpp"
#include "store/TagRepository.hpp"
#include "store/TrackedRowDecoding.hpp"
#include "store/TrackingRepository.hpp"

namespace kestravo {
namespace {

constexpr AppID kApp{1};
constexpr std::int64_t kLowest = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kHighest = std::numeric_limits<std::int64_t>::max();

// Built from the id alone, so a test can make an equal competitor again as the expected value.
Competitor competitor(std::int64_t id) {
    return {AppID{id},   "App " + std::to_string(id), "Dev", 1, std::nullopt, 10, 4.0, std::nullopt, std::nullopt,
            std::nullopt};
}

// Starts each test with app 1 tracking "photo" in "us" and nothing else recorded for it. The
// repositories work on one database, so what one of them writes shows up in the rows that tracking
// reads.
class TrackedRowsTest : public testing::StoreTest {
protected:
    void SetUp() override {
        addApp(kApp.rawValue);
        keywordId = tracking.track(kApp, {"photo"}, "us", at("2024-01-01"))[0];
    }

    // Keyword 0 stands for the fixture's own keyword. A position of nullopt still writes a point
    // for that day, which is not the same as having no point.
    void point(const std::string& day, std::optional<std::int64_t> position, std::int64_t keyword = 0) {
        ranks.upsert({{kApp, keyword ? keyword : keywordId, "us", day, position}});
    }
    // Records a read that found apps 1 to competitors, in that order. The 77 is the apps count
    // that a row shows afterwards, independent of how many competitors are listed.
    void read(const char* fetchedAt, int competitors = 0) {
        std::vector<AppID> ids;
        std::vector<Competitor> list;
        for (int i = 1; i <= competitors; ++i) {
            ids.push_back(AppID{i});
            list.push_back(competitor(i));
        }
        reads.upsert(RankedSearch("photo", "us", at(fetchedAt), ids, list, 77, SearchSource::itunes), keywordId);
    }
    TrackedKeywordRow row() {
        const auto rows = tracking.trackedRows(kApp, "us");
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and needs a
        // void function; the empty row below keeps a failed check from indexing an empty vector.
        EXPECT_EQ(rows.size(), 1u);
        return rows.empty() ? TrackedKeywordRow{} : rows[0];
    }

    TrackingRepository tracking{db};
    RankRepository ranks{db};
    SearchReadRepository reads{db};
    ScoreRepository scores{db};
    InsightRepository insights{db};
    std::int64_t keywordId = 0;
};

TEST_F(TrackedRowsTest, RunsTheRowQueryAsGiven) {
    // Length and both ends pin the query text, so an edit that changes its length has to change
    // this number too.
    EXPECT_EQ(TrackingRepository::kTrackedRowsQuery.size(), 3064u);
    EXPECT_TRUE(TrackingRepository::kTrackedRowsQuery.starts_with("SELECT\n    k.id AS keywordId,\n"));
    EXPECT_TRUE(
        TrackingRepository::kTrackedRowsQuery.ends_with("WHERE t.appId = ? AND t.country = ?\nORDER BY k.term"));
}

TEST_F(TrackedRowsTest, AKeywordNeverReadHasOnlyItsTermNotesAndTags) {
    tracking.setNotes(kApp, keywordId, "us", "note");
    // The keywordTag values are app, keyword, country and tag; the keyword is written as a literal
    // 1, the id of the first keyword tracked in the test's database.
    run("INSERT INTO tag (id, name, createdAt) VALUES (1, 'red', '2025-01-01'); INSERT INTO keywordTag VALUES (1, 1, 'us', 1)");
    // The whole row is compared, so a field left unset here must also come back with its default.
    TrackedKeywordRow expected;
    expected.keywordId = keywordId;
    expected.term = "photo";
    expected.notes = "note";
    expected.tags = {"red"};
    EXPECT_EQ(row(), expected);
}

// The position is the latest point's, and a change is the earlier position minus the latest: 15 to
// 10 gives 5, 8 to 12 gives -4. The 1-day change uses the point before the latest even across a
// gap, so 20 on 05-01 and 11 on 05-04 give 9. The 7-day change uses the newest point at least
// seven days older. When the latest point has no position, all three are empty.
TEST_F(TrackedRowsTest, PositionsAndChanges) {
    struct Case {
        std::vector<std::pair<std::string, std::optional<std::int64_t>>> points;
        std::optional<std::int64_t> position, change1d, change7d;
    };
    // Seven days are calendar days: from 2024-03-03 they reach back over the leap day to 02-25,
    // giving 30 - 10 = 20, while in 2023 they reach 02-24, giving 40 - 10 = 30. At the 64-bit
    // limits each change stands alone: kHighest - (-1) overflows and leaves the 7-day change
    // empty, yet the 1-day change is still 0 - (-1) = 1.
    const Case cases[] = {
        {{{"2024-05-01", 15}, {"2024-05-02", 10}}, 10, 5, std::nullopt},
        {{{"2024-05-01", 8}, {"2024-05-02", 12}}, 12, -4, std::nullopt},
        {{{"2024-05-01", 20}, {"2024-05-04", 11}}, 11, 9, std::nullopt},
        {{{"2024-05-01", 20}, {"2024-05-02", 15}, {"2024-05-03", std::nullopt}},
         std::nullopt,
         std::nullopt,
         std::nullopt},
        {{{"2024-05-01", std::nullopt}, {"2024-05-02", 4}}, 4, std::nullopt, std::nullopt},
        {{{"2024-02-29", 30}, {"2024-03-01", 25}, {"2024-03-07", 9}, {"2024-03-08", 6}}, 6, 3, 19},
        {{{"2024-02-24", 40}, {"2024-02-25", 30}, {"2024-02-26", 20}, {"2024-03-03", 10}}, 10, 10, 20},
        {{{"2023-02-24", 40}, {"2023-02-25", 30}, {"2023-03-03", 10}}, 10, 20, 30},
        // A crafted file: a change that no 64-bit integer holds is none.
        {{{"2024-05-01", kLowest}, {"2024-05-02", 1}}, 1, std::nullopt, std::nullopt},
        {{{"2024-04-20", kHighest}, {"2024-05-01", 0}, {"2024-05-02", -1}}, -1, 1, std::nullopt},
        {{{"2024-04-20", kHighest}, {"2024-05-01", 0}, {"2024-05-02", -2}}, -2, 2, std::nullopt},
        {{{"2024-04-20", kLowest}, {"2024-05-02", kHighest}}, kHighest, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        // The cases share one keyword, so a later day left over from the previous case would be
        // taken as the latest point.
        run("DELETE FROM rankPoint");
        for (const auto& [day, position] : c.points) point(day, position);
        const auto r = row();
        EXPECT_EQ(r.position, c.position) << c.points.back().first;
        EXPECT_EQ(r.change1d, c.change1d) << c.points.back().first;
        EXPECT_EQ(r.change7d, c.change7d) << c.points.back().first;
    }
}

TEST_F(TrackedRowsTest, LastUpdateIsTheReadOfTheLatestPointsDay) {
    read("2024-05-01 08:00:00.000");
    read("2024-05-02 09:30:00.250");
    point("2024-05-01", 5);
    // A point without a position is still the latest one: it empties the row's position, but the
    // update time comes from the second day's read, milliseconds included.
    point("2024-05-02", std::nullopt);
    const auto r = row();
    EXPECT_EQ(r.position, std::nullopt);
    EXPECT_EQ(r.change1d, std::nullopt);
    EXPECT_EQ(r.lastUpdate, at("2024-05-02 09:30:00.250"));
    EXPECT_EQ(r.appsCount, 77);
}

TEST_F(TrackedRowsTest, TopAppsAreTheFirstFiveOfTheLatestRead) {
    read("2024-05-01 08:00:00.000", 3);
    // The second read lists 25 apps, so the five expected below can come neither from the shorter
    // first read nor from the whole list.
    read("2024-05-02 08:00:00.000", 25);
    const auto top = row().topApps;
    ASSERT_EQ(top.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(top[i], competitor(static_cast<std::int64_t>(i) + 1));

    // A stored list that is not JSON costs the row its top apps, not the whole query its result.
    run("UPDATE searchRead SET competitors = CAST('not json' AS BLOB)");
    EXPECT_TRUE(row().topApps.empty());
}

// With two scores on record the newer day's wins, here 45 and 60 from 05-03 over 40 and 70 from
// 05-01. Neither scores nor insights need a rank point to appear in the row.
TEST_F(TrackedRowsTest, ScoresAndInsightsWithoutRankPoints) {
    scores.upsert({keywordId, "us", "2024-05-01", 40, PopularitySource::apple, {}, {}, {}, 70, {}, {}, "1"});
    scores.upsert({keywordId, "us", "2024-05-03", 45, PopularitySource::estimatedCapped, {}, {}, {}, 60, {}, {}, "1"});
    insights.upsert(
        {kApp, keywordId, "us", "2024-05-02", 8, RankSource::modeled, 1, 2, 71, OpportunityClassification::goodTarget});
    const auto r = row();
    EXPECT_EQ(r.position, std::nullopt);
    EXPECT_EQ(r.popularity, 45);
    EXPECT_EQ(r.difficulty, 60);
    EXPECT_EQ(r.popularitySource, PopularitySource::estimatedCapped);
    EXPECT_EQ(r.opportunity, 71);
    EXPECT_EQ(r.classification, OpportunityClassification::goodTarget);

    // Stored names must match exactly. A name that stands for no known value reads as nullopt and
    // does not make the row fail.
    run("UPDATE keywordScore SET popSource = 'Apple'; UPDATE appKeywordInsight SET classification = 'Good target'");
    EXPECT_EQ(row().popularitySource, std::nullopt);
    EXPECT_EQ(row().classification, std::nullopt);
}

// Tags sort by their bytes, capitals before small letters, and the trend runs from the oldest day
// to the newest. A day without a position keeps its place in the trend, while the point 91 days
// back falls outside it.
TEST_F(TrackedRowsTest, TagsAndTrendAreSorted) {
    run("INSERT INTO tag (id, name, createdAt) VALUES (1, 'b', '2025-01-01'), (2, 'A', '2025-01-01'), (3, 'a', '2025-01-01');"
        "INSERT INTO keywordTag VALUES (1, 1, 'us', 1), (1, 1, 'us', 2), (1, 1, 'us', 3)");
    // The trend's window moves with the current day, so fixed dates would drop out of it as time
    // passes.
    const auto today = DayKey::from(SystemNow().now());
    const auto yesterday = *DayKey::adding(-1, today);
    point(today, std::nullopt);
    point(yesterday, 7);
    point(*DayKey::adding(-91, today), 3);
    const auto r = row();
    EXPECT_EQ(r.tags, (std::vector<std::string>{"A", "a", "b"}));
    EXPECT_EQ(r.trend, (std::vector<TrendPoint>{{yesterday, 7}, {today, std::nullopt}}));
}

// A long table is decoded a batch at a time beside the read: every row, in term order, with its
// own competitors, tags and trend, across the batches' edges.
TEST_F(TrackedRowsTest, EveryRowOfALongTableIsDecodedInOrder) {
    std::vector<std::string> terms;
    // Counting from 1000 keeps every number at four digits, so the order of the terms as text is
    // also their order by number.
    for (int i = 0; i < 300; ++i) terms.push_back("term " + std::to_string(1000 + i));
    const auto ids = tracking.track(kApp, terms, "us", at("2024-01-01"));
    const auto today = DayKey::from(SystemNow().now());
    run("INSERT INTO tag (id, name, createdAt) VALUES (1, 'odd', '2025-01-01')");
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // A different competitor for each row, together with tags on every second one, makes a
        // value that slipped to a neighbouring row visible.
        const auto first = static_cast<std::int64_t>(i) + 1;
        reads.upsert(RankedSearch(terms[i], "us", at("2024-05-02 08:00:00.000"), {AppID{first}},
                                  {competitor(first)}, 1, SearchSource::itunes),
                     ids[i]);
        point(today, static_cast<std::int64_t>(i % 200) + 1, ids[i]);
        if (i % 2) run("INSERT INTO keywordTag VALUES (1, " + std::to_string(ids[i]) + ", 'us', 1)");
    }
    const auto rows = tracking.trackedRows(kApp, "us");
    // The fixture's "photo" is the extra row; it sorts before every "term ...", hence the offset
    // of one when the rows are compared below.
    ASSERT_EQ(rows.size(), terms.size() + 1);
    EXPECT_EQ(rows.front().term, "photo");
    for (std::size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(terms[i]);
        const auto first = static_cast<std::int64_t>(i) + 1;
        const TrackedKeywordRow& row = rows[i + 1];
        EXPECT_EQ(row.term, terms[i]);
        EXPECT_EQ(row.topApps, std::vector<Competitor>{competitor(first)});
        EXPECT_EQ(row.tags, i % 2 ? std::vector<std::string>{"odd"} : std::vector<std::string>{});
        EXPECT_EQ(row.trend, (std::vector<TrendPoint>{{today, static_cast<std::int64_t>(i % 200) + 1}}));
    }
}

TEST(TrackedRowDecoding, ReadsTheJoinedColumns) {
    // Entries are day=position, joined by commas in any order and sorted by day when decoded.
    // Nothing after the equals sign means a day without a position.
    EXPECT_EQ(decodeTrend("2024-03-02=,2024-03-01=7"),
              (std::vector<TrendPoint>{{"2024-03-01", 7}, {"2024-03-02", std::nullopt}}));
    // Empty entries, "x=1=2" and "nodate" are dropped. An entry with a proper day stays even if
    // its position is unreadable: "+3" counts as 3, and "abc" becomes nullopt.
    EXPECT_EQ(decodeTrend(",x=1=2,,nodate,2024-03-05=+3,2024-03-04=abc,"),
              (std::vector<TrendPoint>{{"2024-03-04", std::nullopt}, {"2024-03-05", 3}}));
    // The literal is split because a hex escape swallows every hex digit that follows: "\x1fA"
    // would be a single escape, not a separator and an A. The empty name between two separators is
    // dropped.
    EXPECT_EQ(decodeTagNames("b\x1f\x1f"
                             "A\x1f"
                             "a\x1f"),
              (std::vector<std::string>{"A", "a", "b"}));
    EXPECT_TRUE(decodeTagNames("").empty());
}

// Sets only what the change tests compare or sort by; the other fields keep their defaults.
TrackedKeywordRow row(std::int64_t id, std::string term, std::optional<std::int64_t> position = std::nullopt) {
    TrackedKeywordRow r;
    r.keywordId = id;
    r.term = std::move(term);
    r.position = position;
    return r;
}

// Merging two changes must give the same table as applying them in turn, which is what allows a
// waiting change to be joined with the next one.
TEST(TrackedRowsChangeTest, TwoChangesCombinedDoWhatTheyDoOneAfterTheOther) {
    const std::vector<TrackedKeywordRow> table{row(1, "a"), row(2, "b"), row(3, "c")};
    // The parts of a change are whether it is the complete table, the rows that are new or
    // changed, and the ids of removed keywords.
    const TrackedRowsChange changeB{false, {row(2, "b", 4)}, {}};
    const TrackedRowsChange removeB{false, {}, {2}};
    const TrackedRowsChange addD{false, {row(4, "d", 1)}, {}};
    // A complete change replaces the table: applied to a, b and c, this one leaves a at position 9
    // and d, with b and c gone though no removal names them.
    const TrackedRowsChange whole{true, {row(1, "a", 9), row(4, "d")}, {}};
    struct Case {
        const char* name;
        TrackedRowsChange earlier;
        TrackedRowsChange later;
    };
    // The later change wins for a keyword named in both. For b removed and then added, the merged
    // change must not go on removing it; for b changed and then removed, the row must not come
    // back.
    const Case cases[] = {
        {"a row changed, then removed", changeB, removeB},
        {"a row removed, then added again", removeB, changeB},
        {"two rows changed apart", changeB, addD},
        {"a row changed twice", changeB, TrackedRowsChange{false, {row(2, "b", 7)}, {}}},
        {"the whole table, then a change", whole, changeB},
        {"the whole table, then a removal", whole, TrackedRowsChange{false, {}, {4}}},
        {"a change, then the whole table", addD, whole},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto stepwise = table;
        // The cases are const, so applying a change here leaves it intact for the merge below.
        c.earlier.applyTo(stepwise);
        c.later.applyTo(stepwise);
        auto combined = table;
        TrackedRowsChange::combined(c.earlier, c.later).applyTo(combined);
        EXPECT_EQ(combined, stepwise);
    }
    // A whole table with a later change merged in still describes the whole table; two partial
    // changes stay partial, or applying them would drop the rows they do not mention.
    EXPECT_TRUE(TrackedRowsChange::combined(whole, changeB).complete);
    EXPECT_FALSE(TrackedRowsChange::combined(changeB, addD).complete);
}

// Each keyword keeps one row, in term order: rows changed in place, moved by a new term, added
// and removed in one change.
TEST(TrackedRowsChangeTest, AChangeLeavesOneRowPerKeywordInTermOrder) {
    const std::vector<TrackedKeywordRow> table{row(1, "a"), row(2, "b"), row(3, "c")};
    // Reduces the rows to id and position, enough to show the order, the values and any keyword
    // listed twice.
    const auto keys = [](const std::vector<TrackedKeywordRow>& rows) {
        std::vector<std::pair<std::int64_t, std::optional<std::int64_t>>> result;
        for (const auto& r : rows) result.emplace_back(r.keywordId, r.position);
        return result;
    };
    using Keys = std::vector<std::pair<std::int64_t, std::optional<std::int64_t>>>;
    struct Case {
        const char* name;
        TrackedRowsChange change;
        Keys expected;
    };
    // Rows are matched by keyword id and placed by term: keyword 1 moves behind c when its term
    // becomes "d", and "bb" goes between b and c. An id named both removed and changed keeps its
    // row, with the new values.
    const Case cases[] = {
        {"a row changed", {false, {row(2, "b", 5)}, {}}, {{1, {}}, {2, 5}, {3, {}}}},
        {"a row under a new term", {false, {row(1, "d", 6)}, {}}, {{2, {}}, {3, {}}, {1, 6}}},
        {"rows changed, added and removed", {false, {row(4, "bb", 1), row(3, "c", 2)}, {1}},
         {{2, {}}, {4, 1}, {3, 2}}},
        {"a row named removed and changed", {false, {row(2, "b", 8)}, {2}}, {{1, {}}, {2, 8}, {3, {}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto applied = table;
        c.change.applyTo(applied);
        EXPECT_EQ(keys(applied), c.expected);
    }
}

// A change given up hands its rows to the table, and a combined change the rows of both: the
// rows' trends keep their storage instead of being copied.
TEST(TrackedRowsChangeTest, AChangeGivenUpMovesItsRowsIntoTheTable) {
    // The trend must not be empty, since the test follows the address of its storage: moving a
    // vector keeps that address, while a copy gets storage of its own.
    const auto withTrend = [](TrackedKeywordRow r) {
        r.trend = {{"2026-01-01", 3}, {"2026-01-02", 4}};
        return r;
    };
    TrackedRowsChange whole{true, {withTrend(row(1, "a")), withTrend(row(3, "c"))}, {}};
    TrackedRowsChange changeC{false, {withTrend(row(3, "c", 2))}, {}};
    TrackedRowsChange addB{false, {withTrend(row(2, "b"))}, {}};
    // The addresses are noted before the moves empty the sources, and in the final term order a,
    // b, c. The third is taken from changeC, whose row replaces the c that came with the whole
    // table.
    const TrendPoint* const storage[] = {whole.rows[0].trend.data(), addB.rows[0].trend.data(),
                                         changeC.rows[0].trend.data()};

    std::vector<TrackedKeywordRow> table;
    std::move(whole).applyTo(table);
    TrackedRowsChange::combined(std::move(addB), std::move(changeC)).applyTo(table);
    ASSERT_EQ(table.size(), 3u);
    for (std::size_t i = 0; i < table.size(); ++i) EXPECT_EQ(table[i].trend.data(), storage[i]) << table[i].term;
    EXPECT_EQ(table[2].position, 2);
}

TEST_F(TrackedRowsTest, RowsComeOrderedByTheBytesOfTheTerm) {
    // Terms are stored in lower case, so "Zeta" comes back as "zeta". The é starts with a byte
    // above all ASCII letters, which puts "émoji" last and not near e.
    tracking.track(kApp, {"Zeta", "alpha", "émoji"}, "us", at("2024-01-01"));
    std::vector<std::string> terms;
    for (const auto& r : tracking.trackedRows(kApp, "us")) terms.push_back(r.term);
    EXPECT_EQ(terms, (std::vector<std::string>{"alpha", "photo", "zeta", "émoji"}));
    EXPECT_TRUE(tracking.trackedRows(AppID{99}, "us").empty());
}

// Each step writes to another of the tables that feed the rows, so a table the observation does
// not watch shows up as a timeout at that step's index.
TEST_F(TrackedRowsTest, TheObservationFollowsEveryChangeOfTheRows) {
    testing::Recorder<std::vector<TrackedKeywordRow>> recorder;
    auto observer = tracking.observeTrackedRows(kApp, "us", recorder.valueHandler(), recorder.errorHandler());
    ASSERT_TRUE(recorder.waitForCount(1));
    const std::function<void()> changes[] = {
        [&] {
            run("INSERT INTO tag (id, name, createdAt) VALUES (1, 'red', '2025-01-01'); INSERT INTO keywordTag VALUES (1, 1, 'us', 1)");
        },
        [&] { tracking.setNotes(kApp, keywordId, "us", "n"); },
        [&] { point("2024-05-01", 3); },
        [&] { read("2024-05-01 10:00:00.000", 2); },
        [&] {
            scores.upsert({keywordId, "us", "2024-05-01", 40, PopularitySource::apple, {}, {}, {}, 70, {}, {}, "1"});
        },
        [&] {
            insights.upsert({kApp, keywordId, "us", "2024-05-01", 8, RankSource::observed, 1, 2, 50,
                             OpportunityClassification::skip});
        },
        [&] { tracking.track(kApp, {"second"}, "us", at("2024-01-01")); },
        [&] { run("DELETE FROM app WHERE id = 1"); },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        changes[i]();
        // Waits for a value equal to a fresh read, not for a number of deliveries, so the test
        // does not depend on how many values one write brings.
        ASSERT_TRUE(recorder.waitForLast(tracking.trackedRows(kApp, "us"))) << i;
    }
    EXPECT_TRUE(recorder.values().back().empty());
    observer.cancel();
    EXPECT_EQ(recorder.error(), nullptr);
}

TEST_F(TrackedRowsTest, TheTermWatchFollowsTheAppsTrackedKeywordsInTheMarketOnly) {
    testing::Recorder<std::vector<std::string>> recorder;
    auto observer = tracking.observeTrackedTerms(kApp, "us", recorder.valueHandler(), recorder.errorHandler());
    ASSERT_TRUE(recorder.waitForLast({"photo"}));
    tracking.track(kApp, {"Alpha"}, "us", at("2024-01-01"));
    ASSERT_TRUE(recorder.waitForLast({"alpha", "photo"}));
    // Nothing can be waited for here, as this write should deliver nothing to the "us" watch. Had
    // it leaked in, the list expected after the untrack would hold more than "alpha".
    tracking.track(kApp, {"other market"}, "gb", at("2024-01-01"));
    tracking.untrack(kApp, keywordId, "us");
    ASSERT_TRUE(recorder.waitForLast({"alpha"}));
    observer.cancel();
    EXPECT_EQ(recorder.error(), nullptr);
}

TEST_F(TrackedRowsTest, KeywordsUntrackedTogetherLeaveInOneChangeOrNotAtAll) {
    const auto ids = tracking.track(kApp, {"alpha", "bravo", "charlie", "delta"}, "us", at("2024-01-01"));
    testing::Recorder<TrackedRowsChange> changes;
    const auto observer = tracking.observeTrackedRowChanges(kApp, "us", changes.valueHandler(), changes.errorHandler());
    ASSERT_TRUE(changes.waitForCount(1));

    // One row that cannot go keeps them all.
    run("CREATE TRIGGER keepBravo BEFORE DELETE ON tracked WHEN old.keywordId = " + std::to_string(ids[1]) +
        " BEGIN SELECT RAISE(ABORT, 'kept'); END");
    // The trigger aborts the delete of "bravo" alone, yet all five rows remain, "photo" among
    // them: the ids go together or not at all.
    EXPECT_ANY_THROW(tracking.untrack(kApp, ids, "us"));
    EXPECT_EQ(tracking.trackedRows(kApp, "us").size(), 5u);
    run("DROP TRIGGER keepBravo");

    const std::vector<std::int64_t> leaving{ids[3], ids[0], ids[2]};
    tracking.untrack(kApp, leaving, "us");
    // The first delivery came when the observation began, so the second must be this removal. A
    // delivery from the failed attempt above would take its place and fail the comparison.
    ASSERT_TRUE(changes.waitForCount(2));
    std::vector<std::int64_t> removed = changes.values()[1].removedKeywordIds;
    // The ids may be reported in any order, so they are sorted before comparing.
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, (std::vector<std::int64_t>{ids[0], ids[2], ids[3]}));
    EXPECT_EQ(tracking.trackedRows(kApp, "us").size(), 2u);
    EXPECT_EQ(changes.error(), nullptr);
}

// Random writes to every table of the rows, for two apps, two markets and a few keywords, checked
// in bursts: the observed table, built from the changes, equals a full read after each burst.
TEST_F(TrackedRowsTest, ChangesFromNarrowedReadsAddUpToTheFullTable) {
    const AppID other{2};
    addApp(other.rawValue);
    TagRepository tags{db};
    const std::string today = DayKey::from(SystemNow().now());
    // Each day reaches a different part of a row: today and yesterday the position and 1-day
    // change, eight days back the 7-day change, and 120 days back a point too old for the trend.
    const std::string days[] = {today, *DayKey::adding(-1, today), *DayKey::adding(-8, today),
                                *DayKey::adding(-120, today)};
    // "us" is listed three times so that about three in four picks hit the observed market, while
    // the rest check that another market leaves the table alone.
    const std::string markets[] = {"us", "us", "us", "de"};
    const std::vector<std::string> terms{"photo", "Alpha", "zeta", "émoji", "b", "photo booth"};

    // A fixed seed, so that a failing burst can be run again with the same writes.
    std::mt19937 random(20240501);
    const auto pick = [&](auto& items) -> decltype(auto) {
        return items[std::uniform_int_distribution<std::size_t>(0, std::size(items) - 1)(random)];
    };
    const auto chance = [&](int percent) { return std::uniform_int_distribution<int>(1, 100)(random) <= percent; };
    const auto position = [&]() -> std::optional<std::int64_t> {
        if (chance(20)) return std::nullopt;
        return std::uniform_int_distribution<std::int64_t>(1, 200)(random);
    };
    // Ids are added but not taken out when a keyword is untracked, so later writes also hit
    // keywords that are no longer in the table.
    std::vector<std::int64_t> ids{keywordId};
    const auto someKeyword = [&] { return pick(ids); };
    const auto someApp = [&] { return chance(70) ? kApp : other; };
    // The last two entries must stay last: the loop below picks them by their distance from the
    // end, so a new write that names its keywords belongs before them.
    const std::function<void()> writes[] = {
        [&] {
            const auto added = tracking.track(someApp(), {pick(terms)}, pick(markets), at("2024-01-01"));
            ids.insert(ids.end(), added.begin(), added.end());
        },
        [&] { tracking.untrack(someApp(), someKeyword(), pick(markets)); },
        [&] {
            tracking.setNotes(kApp, someKeyword(), "us", chance(50) ? std::optional<std::string>("n") : std::nullopt);
        },
        [&] {
            ranks.upsert({{someApp(), someKeyword(), pick(markets), pick(days), position()}});
        },
        [&] {
            ranks.insertMissing({{someApp(), someKeyword(), pick(markets), pick(days), position()}});
        },
        [&] {
            std::vector<AppID> found;
            std::vector<Competitor> list;
            // Between none and seven apps are listed, so lists both shorter and longer than a
            // row's five top apps occur.
            for (int i = std::uniform_int_distribution<int>(0, 7)(random); i > 0; --i) {
                found.push_back(AppID{i});
                list.push_back(competitor(i));
            }
            const auto fetchedAt = *DayKey::date(pick(days)) + std::chrono::hours(6);
            reads.upsert(RankedSearch("x", pick(markets), fetchedAt, found, list, 9, SearchSource::itunes),
                         someKeyword());
        },
        [&] {
            scores.upsert({someKeyword(),
                           pick(markets),
                           pick(days),
                           position(),
                           PopularitySource::apple,
                           {},
                           {},
                           {},
                           position().value_or(1),
                           {},
                           {},
                           "1"});
        },
        [&] {
            insights.upsert({someApp(), someKeyword(), pick(markets), pick(days), 8, RankSource::observed, 1, 2,
                             position().value_or(1), OpportunityClassification::skip});
        },
        [&] { tags.add(chance(50) ? "red" : "Blue", {someKeyword()}, someApp(), pick(markets), at("2024-01-01")); },
        [&] { tags.remove(chance(50) ? "red" : "Blue", {someKeyword()}, someApp(), pick(markets)); },
        // Changes that name no keywords.
        [&] { run("DELETE FROM rankPoint WHERE day = '" + pick(days) + "'"); },
        [&] { run("UPDATE tag SET name = name || '!' WHERE name = 'red'"); },
    };

    testing::Recorder<TrackedRowsChange> changes;
    const auto observer = tracking.observeTrackedRowChanges(kApp, "us", changes.valueHandler(), changes.errorHandler());
    std::vector<TrackedKeywordRow> table;
    std::size_t applied = 0;
    // Applies each delivered change once and in order, with applied counting on across bursts. If
    // the table already matches it does not wait, as a burst may change nothing in the observed
    // rows; if no further change arrives in time it gives up with false.
    const auto follow = [&](const std::vector<TrackedKeywordRow>& expected) {
        while (table != expected) {
            if (!changes.waitForCount(applied + 1)) return false;
            const auto delivered = changes.values();
            for (; applied < delivered.size(); ++applied) delivered[applied].applyTo(table);
        }
        return table == expected;
    };
    for (int burst = 0; burst < 200; ++burst) {
        for (int n = std::uniform_int_distribution<int>(1, 4)(random); n > 0; --n) {
            // In about 6 of 100 writes one of the last two is taken, by turns: of 12 entries,
            // index 11 in an even burst and 10 in an odd one. Otherwise the index is drawn from 0
            // to 9.
            const auto& write =
                chance(6) ? writes[std::size(writes) - 1 - (burst % 2)]
                          : writes[std::uniform_int_distribution<std::size_t>(0, std::size(writes) - 3)(random)];
            write();
        }
        ASSERT_TRUE(follow(tracking.trackedRows(kApp, "us"))) << "burst " << burst;
    }
    EXPECT_EQ(changes.error(), nullptr);
    const auto delivered = changes.values();
    // An observation that sent the whole table every time would pass all comparisons above, so
    // this makes sure that partial changes were really applied.
    EXPECT_GT(std::count_if(delivered.begin(), delivered.end(), [](const auto& c) { return !c.complete; }), 10);
}

} // namespace
} // namespace kestravo
