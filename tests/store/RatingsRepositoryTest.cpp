/*
 * Checks how rating snapshots per country and day become totals, weighted averages, changes and a
 * dated history. The first tests hand snapshot lists straight to buildSummary, without a database.
 * The fixture test then saves such snapshots for app 1 and reads them back through the repository.
 */
#include "store/RatingsRepository.hpp"
#include "store/StoreFixture.hpp"

namespace kestravo {
namespace {

RatingSnapshot snap(const char* country, const char* day, std::int64_t count, double average = 4) {
    return {AppID{1}, country, day, count, average};
}

// A missing row and a row without a change both give nullopt; the added, non-fatal failure tells
// them apart.
std::optional<std::int64_t> change(const RatingsSummary& summary, const std::string& country) {
    for (const auto& row : summary.countries) {
        if (row.country == country) return row.change;
    }
    ADD_FAILURE() << "no row for " << country;
    return std::nullopt;
}

TEST(RatingsSummary, ChangesAgainstTheBaseline) {
    const std::vector<RatingSnapshot> three{snap("us", "2025-03-01", 100), snap("us", "2025-03-02", 110),
                                            snap("us", "2025-03-03", 130)};
    // The latest count is 130. With no start date it is compared with the first, 100, giving 30;
    // from 2025-03-02 it is compared with 110, giving 20. A start before the data still uses 100,
    // and one after it compares 130 with itself.
    const std::pair<std::optional<std::string>, std::optional<std::int64_t>> cases[] = {
        {std::nullopt, 30}, {"2025-03-02", 20}, {"2025-02-01", 30}, {"2025-04-01", 0}};
    for (const auto& [from, expected] : cases) {
        EXPECT_EQ(change(RatingsRepository::buildSummary(three, from), "us"), expected) << from.value_or("none");
    }
    const std::vector<RatingSnapshot> one{snap("us", "2025-03-01", 100)};
    EXPECT_EQ(RatingsRepository::buildSummary(one, std::nullopt).totalChange, std::nullopt);
    EXPECT_EQ(RatingsRepository::buildSummary(one, "2025-03-01").totalChange, 0);
    EXPECT_EQ(RatingsRepository::buildSummary({}, std::nullopt), RatingsSummary::empty());
}

TEST(RatingsSummary, HistoryCarriesEachStorefrontForward) {
    // On 2025-03-02 us has no snapshot, so its 100 ratings at 4 are carried: (100 * 4 + 300 * 5) /
    // 400 = 4.75. The next day de is carried, giving 4.5.
    const auto summary =
        RatingsRepository::buildSummary({snap("us", "2025-03-01", 100, 4), snap("de", "2025-03-02", 300, 5),
                                         snap("us", "2025-03-03", 100, 3), snap("fr", "2025-03-03", 0, 0)},
                                        std::nullopt);
    EXPECT_EQ(summary.history,
              (std::vector<RatingsPoint>{{"2025-03-01", 100, 4}, {"2025-03-02", 400, 4.75}, {"2025-03-03", 400, 4.5}}));
    EXPECT_EQ(summary.countries, (std::vector<CountryRatings>{{"de", 300, 5, std::nullopt}, {"us", 100, 3, 0}}));
    EXPECT_EQ(summary.totalRatings, 400);
    EXPECT_EQ(summary.averageRating, 4.5);
    EXPECT_EQ(summary.totalChange, 0);
    EXPECT_EQ(summary.lastUpdate, "2025-03-03");

    // With zero ratings there is nothing to divide by, so the average is 0, yet the snapshot still
    // sets lastUpdate.
    const auto later = RatingsRepository::buildSummary({snap("us", "2025-03-01", 0, 0)}, "2025-04-01");
    EXPECT_TRUE(later.history.empty());
    EXPECT_TRUE(later.countries.empty());
    EXPECT_EQ(later.averageRating, 0);
    EXPECT_EQ(later.lastUpdate, "2025-03-01");
}

class RatingsRepositoryTest : public testing::StoreTest {
protected:
    void SetUp() override { addApp(1); }
    RatingsRepository ratings{db};
};

TEST_F(RatingsRepositoryTest, StoresSnapshotsAndSummarisesThem) {
    ratings.save({snap("us", "2025-03-01", 100), snap("us", "2025-03-02", 105)});
    // Replaces the 105 saved above, so the total is 110 + 5 = 115.
    ratings.save({snap("us", "2025-03-02", 110), snap("de", "2025-03-02", 5)});
    EXPECT_TRUE(ratings.hasSnapshot(AppID{1}, "2025-03-02"));
    EXPECT_FALSE(ratings.hasSnapshot(AppID{1}, "2025-03-03"));
    EXPECT_EQ(ratings.countryHistory(AppID{1}, "us", std::nullopt),
              (std::vector<RatingsPoint>{{"2025-03-01", 100, 4}, {"2025-03-02", 110, 4}}));
    EXPECT_EQ(ratings.countryHistory(AppID{1}, "us", "2025-03-02").size(), 1u);
    EXPECT_EQ(ratings.summary(AppID{1}, std::nullopt).totalRatings, 115);
    // App 9 does not exist; its foreign key failure must also undo the valid us row of the same
    // save.
    EXPECT_THROW(ratings.save({snap("us", "2025-03-04", 1), {AppID{9}, "us", "2025-03-04", 1, 1}}), sql::DatabaseError);
    EXPECT_FALSE(ratings.hasSnapshot(AppID{1}, "2025-03-04"));
    ratings.deleteAll(AppID{1});
    EXPECT_EQ(ratings.summary(AppID{1}, std::nullopt), RatingsSummary::empty());
}

} // namespace
} // namespace kestravo
