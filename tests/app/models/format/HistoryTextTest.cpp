#include "app/format/HistoryText.hpp"

#include <gtest/gtest.h>

namespace kestravo {
namespace {

RankPoint rank(const char* day, std::optional<std::int64_t> position) { return {AppID{1}, 1, "us", day, position}; }

TEST(HistoryText, RankHistoryNamesItsDaysTheLatestTheBestAndTheWorst) {
    struct Case {
        std::vector<RankPoint> points;
        QString expected;
    };
    const Case cases[] = {
        {{}, "No history yet."},
        {{rank("2025-11-03", 7)}, "On Nov 3, 2025. Latest #7, best #7, worst #7."},
        // The lowest number is the best; the days come in any order, the latest is the last day.
        {{rank("2025-11-03", 12), rank("2025-10-01", 37), rank("2025-10-20", 4)},
         "From Oct 1, 2025 to Nov 3, 2025. Latest #12, best #4, worst #37."},
        // A day outside the results is worse than any position.
        {{rank("2025-10-01", 3), rank("2025-10-02", std::nullopt), rank("2025-10-03", 150)},
         "From Oct 1, 2025 to Oct 3, 2025. Latest #150, best #3, worst not ranked."},
        {{rank("2025-10-01", std::nullopt), rank("2025-10-02", std::nullopt)},
         "From Oct 1, 2025 to Oct 2, 2025. Latest not ranked."},
        // A key that is no day stays as it is and sorts first, where the chart puts it.
        {{rank("someday", 9), rank("2025-10-02", 5)}, "From someday to Oct 2, 2025. Latest #5, best #5, worst #9."},
    };
    for (const Case& c : cases) EXPECT_EQ(rankHistoryDescription(c.points), c.expected) << c.expected.toStdString();
}

TEST(HistoryText, PopularityHistoryCountsTheHighestAsTheBest) {
    EXPECT_EQ(popularityHistoryDescription({{"2025-10-12", 40}, {"2025-10-19", 35}, {"2025-10-26", 52}}),
              QStringLiteral("From Oct 12, 2025 to Oct 26, 2025. Latest 52, best 52, worst 35."));
}

}
}
