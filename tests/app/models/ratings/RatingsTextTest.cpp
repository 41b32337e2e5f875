/*
 * Feeds fixed figures to the ratings texts and compares whole strings, which pins wording,
 * separators and arrows. Where grouping or decimals matter the locale is passed in, so results do
 * not depend on the machine. The empty-table test takes one summary through its states, and its
 * later checks build on fields set earlier.
 */
#include "app/ratings/RatingsText.hpp"

#include <gtest/gtest.h>

namespace kestravo {
namespace {

const QLocale kUnitedStates(QLocale::English, QLocale::UnitedStates);
const QLocale kGermany(QLocale::German, QLocale::Germany);

TEST(RatingsText, ChangesAreGroupedInTheTotalsAndPlainInTheLines) {
    // The arrow carries the direction, so the number has no minus sign: -1250 becomes a down arrow
    // and 1,250.
    EXPECT_EQ(RatingsText::groupedChange(-1250, kUnitedStates)->text, QStringLiteral(u"\u21931,250"));
    EXPECT_FALSE(RatingsText::groupedChange(-1250, kUnitedStates)->up);
    EXPECT_EQ(RatingsText::plainChange(-1250)->text, QStringLiteral(u"\u21931250"));
    EXPECT_EQ(RatingsText::plainChange(1)->text, QStringLiteral(u"\u21911"));
    EXPECT_TRUE(RatingsText::plainChange(1)->up);
    // No change gives no text at all, the same as an unknown change.
    EXPECT_EQ(RatingsText::plainChange(0), std::nullopt);
    EXPECT_EQ(RatingsText::groupedChange(std::nullopt), std::nullopt);
}

TEST(RatingsText, AveragesHaveTwoDecimalsAndNoneIsADash) {
    EXPECT_EQ(RatingsText::averageTile(4.567, kUnitedStates), QStringLiteral("4.57"));
    EXPECT_EQ(RatingsText::averageTile(4.5, kGermany), QStringLiteral("4,50"));
    // An average of 0 means there is none, so it must not appear as 0.00.
    EXPECT_EQ(RatingsText::averageTile(0, kUnitedStates), QStringLiteral(u"\u2014"));
    // The flag picks the metric from the same point: the count when false, the average when true.
    EXPECT_EQ(RatingsText::historyValue({"2025-01-01", 12345, 4.2}, false, kUnitedStates), QStringLiteral("12,345"));
    EXPECT_EQ(RatingsText::historyValue({"2025-01-01", 12345, 4.2}, true, kUnitedStates), QStringLiteral("4.20"));
}

TEST(RatingsText, TheHistoryDescriptionReadsTheChartedMetric) {
    // The count rises while the average falls, so the latest value is best for one and worst for
    // the other, and a mixed-up metric would show. The German locale changes the numbers but not
    // the dates.
    const std::vector<RatingsPoint> ratings{{"2025-03-01", 1200, 4.5}, {"2025-03-02", 1250, 4.25}};
    EXPECT_EQ(RatingsText::historyDescription(ratings, false, kUnitedStates),
              QStringLiteral("From Mar 1, 2025 to Mar 2, 2025. Latest 1,250, best 1,250, worst 1,200."));
    EXPECT_EQ(RatingsText::historyDescription(ratings, true, kGermany),
              QStringLiteral("From Mar 1, 2025 to Mar 2, 2025. Latest 4,25, best 4,50, worst 4,25."));
}

TEST(RatingsText, TheEmptyTableSaysWhetherTheAppWasEverCollected) {
    // Without a last update, the flag alone decides between collecting and never collected.
    RatingsSummary summary = RatingsSummary::empty();
    EXPECT_EQ(RatingsText::emptyTable(summary, true), RatingsText::EmptyTable::collecting);
    EXPECT_EQ(RatingsText::emptyTable(summary, false), RatingsText::EmptyTable::neverCollected);
    EXPECT_EQ(RatingsText::emptyTableDescription(summary),
              QStringLiteral("Press Update Ratings to collect ratings from every storefront."));
    summary.lastUpdate = "2025-03-10";
    EXPECT_EQ(RatingsText::emptyTable(summary, false), RatingsText::EmptyTable::noRatingsYet);
    EXPECT_EQ(RatingsText::emptyTableDescription(summary),
              QStringLiteral("Kestravo checked every storefront on 2025-03-10 and this app has no ratings yet. It "
                             "checks again daily."));
    summary.countries.push_back({"us", 3, 4.0, std::nullopt});
    // A storefront line means the table is not empty, and that wins even while a collection runs.
    EXPECT_EQ(RatingsText::emptyTable(summary, true), RatingsText::EmptyTable::none);
    EXPECT_EQ(RatingsText::footnote(summary),
              QStringLiteral(u"1 storefronts with ratings \u00b7 last update 2025-03-10"));
    // A code that belongs to no country still gets a label, made of two regional indicator letters
    // and the code in capitals.
    EXPECT_EQ(RatingsText::countryLabel("zz"), QStringLiteral(u"\U0001F1FF\U0001F1FF ZZ"));
}

TEST(RatingsText, TheUpdateButtonSaysUpdatingWhileCollecting) {
    EXPECT_EQ(RatingsText::updateButton(false), QStringLiteral("Update Ratings"));
    EXPECT_EQ(RatingsText::updateButton(true), QStringLiteral(u"Updating\u2026"));
}

}
}
