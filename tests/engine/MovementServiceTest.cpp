/*
 * Rank points of consecutive days are written straight to the repository, and MovementService
 * turns them into changes of position. The tests fix which changes count, whose apps are included
 * and in what order they come out. No searches are involved.
 */
#include <gtest/gtest.h>

#include "EngineFixture.hpp"
#include "engine/MovementService.hpp"
#include "store/RankRepository.hpp"

using namespace kestravo;
using namespace kestravo::testing;

namespace {

class Movements : public EngineTest {
protected:
    // Tracks the term for the app and stores its positions on consecutive days.
    void positions(std::int64_t appId, const std::string& term, const std::string& country,
                   const std::vector<std::optional<std::int64_t>>& days) const {
        const auto keywordId = track(appId, {term}, country).at(0);
        std::vector<RankPoint> points;
        for (std::size_t i = 0; i < days.size(); ++i) {
            // The index is the day offset: {12, 7} stores 12 on 2024-03-01 and 7 on 2024-03-02. An
            // empty optional stores an unranked day.
            const auto day = *DayKey::adding(static_cast<std::int64_t>(i), "2024-03-01");
            points.push_back(RankPoint{AppID{appId}, keywordId, country, day, days[i]});
        }
        RankRepository(db).upsert(points);
    }
    std::vector<RankMovement> movements(std::int64_t threshold = 5) const {
        return MovementService(db).movements(threshold);
    }
};

} // namespace

TEST_F(Movements, ReportsChangesOfAtLeastTheThreshold) {
    addApp(1, true, "Alpha");
    positions(1, "exact up", "us", {12, 7});
    positions(1, "exact down", "us", {7, 12});
    positions(1, "bigger", "us", {20, 13});
    // A change of 4, just below the threshold of 5.
    positions(1, "smaller", "us", {9, 5});
    positions(1, "once", "us", {3});
    // Losing the rank altogether is not reported, however large the drop.
    positions(1, "dropped out", "us", {3, std::nullopt});
    // A change of exactly 5 counts in either direction. The terms come out alphabetically, not by
    // size of change or order of insertion.
    EXPECT_EQ(movements(), (std::vector<RankMovement>{{"Alpha", "bigger", "us", 20, 13},
                                                      {"Alpha", "exact down", "us", 7, 12},
                                                      {"Alpha", "exact up", "us", 12, 7}}));
}

TEST_F(Movements, OnlyOwnAppsInNameMarketAndTermOrder) {
    addApp(1, true, "B");
    addApp(2, true, "A");
    addApp(3, false, "Rival");
    positions(1, "photo", "us", {10, 2});
    positions(2, "photo", "us~ipad", {1, 9});
    positions(2, "photo", "de", {30, 22});
    // Rises of 49 here and 59 for the temporary app are far above the threshold, so they can only
    // be missing because of the kind of app.
    positions(3, "photo", "us", {50, 1});
    const auto temporary = AppRepository(db).createTemporaryApp(StorePlatform::iphone, "us", clock->now());
    positions(temporary.id.rawValue, "photo", "us", {60, 1});

    const auto found = movements();
    ASSERT_EQ(found.size(), 3u);
    // App A leads although its id is higher, since names are compared before markets: "de", then
    // "us~ipad".
    EXPECT_EQ(found[0], (RankMovement{"A", "photo", "de", 30, 22}));
    EXPECT_EQ(found[1], (RankMovement{"A", "photo", "us~ipad", 1, 9}));
    EXPECT_EQ(found[2], (RankMovement{"B", "photo", "us", 10, 2}));
}

TEST_F(Movements, AnUnrankedEndCountsAs201) {
    // Old minus new, so a climb is positive: 201 - 150 = 51, while dropping out from 3 gives 3 -
    // 201 = -198.
    EXPECT_EQ((RankMovement{"A", "t", "us", std::nullopt, 150}).delta(), 51);
    EXPECT_EQ((RankMovement{"A", "t", "us", 3, std::nullopt}).delta(), -198);
    EXPECT_TRUE(movements().empty());
}
