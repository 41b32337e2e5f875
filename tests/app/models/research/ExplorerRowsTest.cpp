/*
 * Tests how explorer rows are built, ordered and shown. Corpus terms are joined with their
 * evaluations and the tracked set, then sorted by a list of columns, and clickedHeader derives the
 * next list from the current one. The fixture's three terms have gaps in different columns, which
 * shows where missing values land. Further tests watch the table model's paging and resets and
 * compare finished text lines.
 */
#include "app/research/ExplorerRows.hpp"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>

#include "app/format/ExplorerText.hpp"
#include "app/research/ExplorerTableModel.hpp"

namespace kestravo {
namespace {

// Market, source and date are the same for all terms, so rows differ only in what a test passes
// in.
CorpusTerm termOf(const std::string& text, std::optional<std::int64_t> popularity = std::nullopt) {
    return {"us", text, CorpusTerm::Source::autocomplete, popularity, std::nullopt, "2025-11-05"};
}

// nullopt stands for a figure that is missing, which the sort tests treat differently from column
// to column.
KeywordEvaluation evaluationOf(const std::string& term, std::optional<std::int64_t> popularity,
                               std::optional<std::int64_t> difficulty, std::optional<std::int64_t> position,
                               std::optional<std::int64_t> apps) {
    KeywordEvaluation evaluation;
    evaluation.term = term;
    evaluation.popularity = popularity;
    evaluation.difficulty = difficulty;
    evaluation.position = position;
    evaluation.appsCount = apps;
    return evaluation;
}

std::vector<std::string> order(const std::vector<ExplorerRow>& rows) {
    std::vector<std::string> terms;
    for (const auto& row : rows) terms.push_back(row.term.term);
    return terms;
}

// "a" has Apple's 30 (and an evaluated 90, which loses), "b" only an evaluation, "c" nothing.
class ExplorerRowsTest : public ::testing::Test {
protected:
    // Listed in reverse alphabetical order, so a tie that keeps the listed order looks different
    // from a sort by name.
    std::vector<CorpusTerm> terms{termOf("c"), termOf("b"), termOf("a", 30)};
    std::unordered_map<std::string, KeywordEvaluation> evaluations{{"a", evaluationOf("a", 90, 70, std::nullopt, 50)},
                                                                   {"b", evaluationOf("b", 60, 20, 4, std::nullopt)}};
    std::vector<ExplorerRow> sorted(const std::vector<ExplorerSort>& sort, const std::set<std::string>& tracked = {}) {
        return explorerRows(terms, evaluations, tracked, sort);
    }
};

TEST_F(ExplorerRowsTest, TheStartingOrderPutsTermsWithAPopularityFirstHighestFirst) {
    const auto rows = sorted(startingExplorerSort());
    // "b" leads with 60, "a" follows with its corpus 30, and "c" has none. If the evaluated 90
    // counted for "a", it would come first.
    EXPECT_EQ(order(rows), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(rows[1].popularity(), 30); // the corpus figure wins
}

TEST_F(ExplorerRowsTest, MissingValuesSortLastForDifficultyAndRankAndFirstForAppsAndPopularity) {
    using C = ExplorerColumn;
    // "b" has 20 and "a" has 70, and "c" comes last for want of a figure.
    EXPECT_EQ(order(sorted({{C::difficulty, true}})), (std::vector<std::string>{"b", "a", "c"}));
    // Only "b" has a position; "c" and "a" tie as missing and stay as listed.
    EXPECT_EQ(order(sorted({{C::rank, true}})), (std::vector<std::string>{"b", "c", "a"}));
    // Here missing comes first: "c" and "b" have no count and keep their listed order before "a"
    // with 50.
    EXPECT_EQ(order(sorted({{C::apps, true}})), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(order(sorted({{C::popularity, true}})), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(order(sorted({{C::keyword, true}})), (std::vector<std::string>{"a", "b", "c"}));
    // Later comparators break ties; the listed order breaks the rest.
    EXPECT_EQ(order(sorted({{C::rank, true}, {C::keyword, false}})), (std::vector<std::string>{"b", "c", "a"}));
    // All three terms come from autocomplete, so they tie and the listed order is left.
    EXPECT_EQ(order(sorted({{C::source, true}})), (std::vector<std::string>{"c", "b", "a"}));
}

TEST_F(ExplorerRowsTest, AHeaderClickLeadsAscendingAndASecondReverses) {
    using C = ExplorerColumn;
    auto sort = clickedHeader(startingExplorerSort(), C::difficulty);
    // The clicked column moves to the front, ascending, and the earlier one stays behind it to
    // break ties.
    EXPECT_EQ(sort, (std::vector<ExplorerSort>{{C::difficulty, true}, {C::popularity, false}}));
    sort = clickedHeader(sort, C::difficulty);
    EXPECT_EQ(sort.front(), (ExplorerSort{C::difficulty, false}));
    sort = clickedHeader(sort, C::popularity);
    // Popularity was second and descending. It moves to the front instead of appearing twice, and
    // starts ascending again.
    EXPECT_EQ(sort, (std::vector<ExplorerSort>{{C::popularity, true}, {C::difficulty, false}}));
    // The category column does not sort, so clicking it leaves the order as it was.
    EXPECT_EQ(clickedHeader(sort, C::category), sort);
}

TEST_F(ExplorerRowsTest, OnlyTheSelectedAppsTermsAreMarkedTracked) {
    const auto rows = sorted(startingExplorerSort(), {"a"});
    // The order is b, a, c, so row 1 is the tracked "a".
    EXPECT_TRUE(rows[1].isTracked);
    EXPECT_FALSE(rows[0].isTracked);
}

TEST_F(ExplorerRowsTest, TheTableHandsOutItsRowsInPagesAndKeepsThemOnARefresh) {
    ExplorerTableModel table;
    QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::Fatal);
    std::vector<ExplorerRow> many;
    // More rows than one page holds, so the first count stops at kPage and fetching has something
    // left to do.
    for (int i = 0; i < 450; ++i) many.push_back({termOf("t" + std::to_string(i)), std::nullopt, false});
    table.setRows(many);
    EXPECT_EQ(table.rowCount(), ExplorerTableModel::kPage);
    while (table.canFetchMore({})) table.fetchMore({});
    EXPECT_EQ(table.rowCount(), 450);
    // Connected after the first fill, so only resets from the later setRows calls are counted.
    int resets = 0;
    QObject::connect(&table, &QAbstractItemModel::modelReset, [&] { ++resets; });
    many[3].isTracked = true;
    table.setRows(many);
    // The same terms with a changed flag update in place. A reset here would throw away the pages
    // already fetched.
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(table.index(3, 0).data().toString(), QStringLiteral("t3, Tracked"));
    many.pop_back();
    table.setRows(many);
    // Dropping a term makes it a different list, so the table resets and hands out its first page
    // again.
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(table.rowCount(), ExplorerTableModel::kPage);
    // These rows have neither a corpus popularity nor an evaluation, so the cell shows a prompt
    // instead of a number.
    EXPECT_EQ(table.index(0, 1).data().toString(), QStringLiteral("Score to see"));
}

TEST(ExplorerText, CountsAreGroupedInLinesAndPlainInTitles) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // The total gets a thousands separator, the selected count does not: 12,345 beside 1234.
    EXPECT_EQ(explorerCountLine(12345, 1234, english), "12,345 keywords \u00B7 1234 selected");
    EXPECT_EQ(corpusCountsLine(7500, 12345, 99999, english),
              "7,500 Apple top terms \u00B7 12,345 from autocomplete \u00B7 99,999 across all stores");
    // Exactly 1 takes the singular, and large counts stay ungrouped, as in 1200 below.
    EXPECT_EQ(keywordsActionTitle("Score", 1), "Score 1 Keyword");
    EXPECT_EQ(keywordsActionTitle("Track", 2), "Track 2 Keywords");
    EXPECT_EQ(keywordsActionTitle("Track", 1200), "Track 1200 Keywords");
    // Of the three numbers only the 1500 appears, grouped and with a plus sign; the progress
    // figures 3 and 26 are left out.
    EXPECT_EQ(jobLine({3, 26, 1500, true, "Autocomplete: \u201cc\u201d"}, english),
              "Autocomplete: \u201cc\u201d \u00B7 +1,500 terms");
}

TEST(ExplorerText, CopiedTermsAreSortedAndJoinedWithoutBlanks) {
    EXPECT_EQ(copiedTermsText({"b", "a", "c"}), "a,b,c");
    EXPECT_EQ(copiedTermsText({}), "");
}

TEST(ExplorerText, TheSyncHelpNeedsAppleAdsOrTheDataFeed) {
    EXPECT_EQ(syncTopTermsHelp(false, false), "Connect Apple Ads in Settings to download Apple's most searched terms.");
    // Either source alone is enough to replace the hint to connect, and both cases give the same
    // text.
    EXPECT_EQ(syncTopTermsHelp(false, true), syncTopTermsHelp(true, false));
    EXPECT_NE(syncTopTermsHelp(true, true), syncTopTermsHelp(false, false));
}

}
}
