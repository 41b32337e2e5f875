/*
 * Checks the text shown for app search: which parts of a name the query highlights, and the lines
 * that describe a result, its ratings and its ranking keywords.
 */
#include "app/format/AppSearchText.hpp"

#include <gtest/gtest.h>

#include <QLocale>

#include "support/QStringPrinter.hpp"

namespace kestravo {
namespace {

TEST(AppSearchText, MarksEveryOccurrenceOfEachWordOfTheQuery) {
    const auto ranges = queryHighlights(QStringLiteral("Banana Bandana"), QStringLiteral("an BAN x"));
    // Ranges are start and length, grouped by query word and not sorted by position. Ignoring
    // case, "an" is found at 1, 3, 8 and 11, then "BAN" at 0 and 7; the single letter x adds
    // nothing.
    EXPECT_EQ(ranges, (std::vector<TextRange>{{1, 2}, {3, 2}, {8, 2}, {11, 2}, {0, 3}, {7, 3}}));
    // Matches of one word do not overlap: after the one at 0 the search goes on at 2, not at 1.
    EXPECT_EQ(queryHighlights(QStringLiteral("Aaaa"), QStringLiteral("aa")), (std::vector<TextRange>{{0, 2}, {2, 2}}));
    EXPECT_TRUE(queryHighlights(QStringLiteral("Photo"), QStringLiteral("p\th")).empty()) << "a tab is no separator";
    EXPECT_TRUE(queryHighlights(QStringLiteral("Photo"), QStringLiteral("o")).empty()) << "one letter marks nothing";
    // A capital whose lower case is longer shifts nothing that follows it.
    EXPECT_EQ(queryHighlights(QString::fromUtf8("\u0130stanbul Maps"), QStringLiteral("maps")),
              (std::vector<TextRange>{{9, 4}}));
}

TEST(AppSearchText, LinesOfAResult) {
    // The comma in 1,200 and the point in 4.5 depend on the default locale, so it is fixed here
    // and set back at the end.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    StoreApp app;
    app.name = "Snap";
    app.developerName = "Snap Labs";
    EXPECT_EQ(developerLine(app), QStringLiteral("Snap Labs"));
    app.primaryGenreName = "Photo & Video";
    EXPECT_EQ(developerLine(app), QStringLiteral("Snap Labs \u00B7 Photo & Video"));
    EXPECT_EQ(ratingCountText(1200), QStringLiteral("Rating count: 1,200"));
    EXPECT_EQ(averageRatingText(4.46), QStringLiteral("Average rating: 4.5"));
    EXPECT_EQ(averageRatingText(4), QStringLiteral("Average rating: 4.0"));
    EXPECT_EQ(resultsCountText(0), QStringLiteral("0 results"));
    EXPECT_EQ(rankingKeywordsTitle(app), QStringLiteral("Snap keywords"));
    EXPECT_EQ(rankingKeywordsSubtitle(0, "us"),
              QStringLiteral("No stored searches include this app yet. Track or research related keywords first."));
    EXPECT_EQ(rankingKeywordsSubtitle(3, "gb~ipad"),
              QStringLiteral("Ranks for 3 keywords Kestravo has searched in ") +
                  QString::fromUtf8("\U0001F1EC\U0001F1E7 United Kingdom \u00B7 iPad App Store"));
    QLocale::setDefault(QLocale::system());
}

}
}
