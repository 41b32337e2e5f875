/*
 * Exercises the store of weekly top terms against the fixture's database. Rows go in through
 * `replaceWeek`, which also makes its week the active one for the country, and the lookups, floors
 * and listings then read that week alone. `storedWeeks` and `prune` work on the rows of every
 * stored week, so a week can be stored without being active and active without having rows.
 */
#include "models/DayKey.hpp"
#include "store/AppleTopTermRepository.hpp"
#include "store/StoreFixture.hpp"

namespace kestravo {
namespace {

// The result is dereferenced unchecked, so the key must be a valid day.
Date week(const char* key) { return *DayKey::date(key); }

AppleTopTerm topTerm(const char* term, const char* genre, std::int64_t popularity, std::int64_t rank = 1,
                     const char* weekKey = "2025-03-02", const char* country = "us") {
    return {country, week(weekKey), AppleAdsGenre{genre}, term, rank, popularity, std::nullopt, 3};
}

class AppleTopTermTest : public testing::StoreTest {
protected:
    AppleTopTermRepository repository{db};
};

TEST_F(AppleTopTermTest, ReadsLookAtTheActiveWeekOnly) {
    EXPECT_TRUE(repository.topTerms("us", std::nullopt, 10).empty());
    EXPECT_EQ(repository.lookup("photo", "us"), std::nullopt);
    EXPECT_EQ(repository.globalFloor("us"), std::nullopt);

    repository.replaceWeek(
        "us", week("2025-03-02"),
        {topTerm("photo", "GAMES", 40, 2), topTerm("photo", "PHOTO_VIDEO", 70, 5), topTerm("video", "GAMES", 40, 1)},
        at("2025-03-03 10:00:00.000"));
    repository.replaceWeek("us", week("2025-03-09"), {topTerm("photo", "GAMES", 99, 1, "2025-03-09")},
                           at("2025-03-10"));
    // Loading the older week again makes it active once more, although 2025-03-09 is newer and
    // still stored. The popularity of 99 from that week must therefore show up in no read below.
    repository.replaceWeek(
        "us", week("2025-03-02"),
        {topTerm("photo", "GAMES", 40, 2), topTerm("photo", "PHOTO_VIDEO", 70, 5), topTerm("video", "GAMES", 40, 1)},
        at("2025-03-11"));
    EXPECT_EQ(repository.activeWeek("us"), week("2025-03-02"));
    // The text is normalised before the lookup, and the highest popularity over the genres wins:
    // 70 from PHOTO_VIDEO, not 40 from GAMES.
    EXPECT_EQ(repository.lookup("  Photo.", "us"), 70);
    EXPECT_EQ(repository.bulkLookup({"PHOTO", "photo", "missing"}, "us"),
              (std::map<std::string, std::int64_t>{{"photo", 70}}));
    EXPECT_EQ(repository.genreFloor("us", AppleAdsGenre{"GAMES"}), 40);
    EXPECT_EQ(repository.genreFloor("us", AppleAdsGenre{"SPORTS"}), std::nullopt);
    EXPECT_EQ(repository.globalFloor("us"), 40);
    // Popularity falls, and equal popularity is settled by rank: both GAMES rows have 40, so rank
    // 1 comes before rank 2.
    EXPECT_EQ(repository.topTerms("us", std::nullopt, 10),
              (std::vector{topTerm("photo", "PHOTO_VIDEO", 70, 5), topTerm("video", "GAMES", 40, 1),
                           topTerm("photo", "GAMES", 40, 2)}));
    EXPECT_EQ(repository.topTerms("us", AppleAdsGenre{"GAMES"}, 1), (std::vector{topTerm("video", "GAMES", 40, 1)}));
    EXPECT_EQ(repository.storedWeeks("us"), (std::vector<std::string>{"2025-03-09", "2025-03-02"}));
    // Three loads leave one matching sync row, carrying the time of the last.
    EXPECT_EQ(count("SELECT COUNT(*) FROM appleSyncState WHERE syncedAt = ?", {at("2025-03-11")}), 1);
}

TEST_F(AppleTopTermTest, ReplacingAWeekWithNothingStillActivatesIt) {
    repository.replaceWeek("us", week("2025-03-02"), {topTerm("photo", "GAMES", 40)}, at("2025-03-03"));
    // The arguments choose what is cleared and activated, while each row is stored under its own
    // country and week. The US week ends up empty but active, and the German one stored but not
    // active.
    repository.replaceWeek("us", week("2025-03-02"), {topTerm("de term", "GAMES", 5, 1, "2025-01-05", "de")},
                           at("2025-03-04"));
    EXPECT_EQ(repository.activeWeek("us"), week("2025-03-02"));
    EXPECT_TRUE(repository.topTerms("us", std::nullopt, 10).empty());
    EXPECT_EQ(repository.storedWeeks("de"), std::vector<std::string>{"2025-01-05"});
    EXPECT_EQ(repository.activeWeek("de"), std::nullopt);

    // An active week that does not parse as a day reads as none.
    run("UPDATE appleSyncState SET activeWeek = 'soon'");
    EXPECT_EQ(repository.activeWeek("us"), std::nullopt);
}

TEST_F(AppleTopTermTest, PruneKeepsTheNewestWeeksOfOneCountry) {
    std::vector<AppleTopTerm> rows;
    // Fourteen Sundays, from 2024-01-07 to 2024-04-07.
    for (int i = 0; i < 14; ++i) {
        const auto key = *DayKey::adding(7 * i, "2024-01-07");
        rows.push_back({"us", week(key.c_str()), AppleAdsGenre{"GAMES"}, "t", 1, 1, std::nullopt, std::nullopt});
    }
    rows.push_back(topTerm("t", "GAMES", 1, 1, "2020-01-05", "de"));
    repository.replaceWeek("us", week("2024-01-07"), rows, at("2025-01-01"));
    // A negative count removes nothing, whereas 0 below removes every week.
    repository.prune("us", -1);
    EXPECT_EQ(repository.storedWeeks("us").size(), 14u);
    repository.prune("us", 12);
    EXPECT_EQ(repository.storedWeeks("us").size(), 12u);
    // Weeks are listed newest first, so the last is the oldest kept: 01-07 and 01-14 are gone.
    EXPECT_EQ(repository.storedWeeks("us").back(), "2024-01-21");
    // Pruning deletes rows but leaves the active week alone, even when its own rows went.
    EXPECT_EQ(repository.activeWeek("us"), week("2024-01-07"));
    repository.prune("us", 0);
    EXPECT_TRUE(repository.storedWeeks("us").empty());
    EXPECT_EQ(repository.storedWeeks("de").size(), 1u);
}

} // namespace
} // namespace kestravo
