/*
 * A sweep asks the lookup stub for the apps one storefront at a time, stores a rating row for each
 * app found and returns the number stored. The tests cover storefronts that fail or sell nothing,
 * cancellation between storefronts, and the daily run that picks its own apps. The stub's log of
 * markets shows which storefronts were asked.
 */
#include <gtest/gtest.h>

#include "EngineFixture.hpp"
#include "engine/RatingsService.hpp"
#include "models/CountryCatalog.hpp"
#include "sources/SourceError.hpp"

using namespace kestravo;
using namespace kestravo::testing;

namespace {

class Ratings : public EngineTest {
protected:
    void SetUp() override {
        // This fills only the lookup stub; a test still has to add the apps to the database
        // itself.
        for (const std::int64_t id : {1, 2, 3}) appLookup->add(storeApp(id));
    }
    RatingsService service() const { return RatingsService(db, appLookup, clock); }
    std::int64_t snapshots(const std::string& country) const {
        return count("SELECT COUNT(*) FROM ratingSnap WHERE country = ?", {country});
    }
};

} // namespace

TEST_F(Ratings, StorefrontsAreTheCatalogInItsOrder) {
    const auto codes = RatingsService::allStorefronts();
    ASSERT_EQ(codes.size(), CountryCatalog::all().size());
    EXPECT_EQ(codes.front(), CountryCatalog::all().front().code);
}

TEST_F(Ratings, NothingToLookUpMakesNoRequest) {
    EXPECT_EQ(service().snapshot({}, {"us", "de"}), 0);
    EXPECT_EQ(service().snapshot({AppID{1}}, {}), 0);
    EXPECT_TRUE(appLookup->calls().empty());
}

TEST_F(Ratings, AFailedStorefrontIsSkippedAndTheOthersAreStored) {
    addApp(1, false);
    addApp(2, false);
    appLookup->handle(
        [this](const std::vector<AppID>& ids, const std::string& market) -> std::unordered_map<AppID, StoreApp> {
            if (market == "de") throw SourceError::http(503, std::nullopt);
            if (market == "fr") return {}; // sold nowhere there
            std::unordered_map<AppID, StoreApp> found;
            for (const AppID id : ids) found.emplace(id, storeApp(id.rawValue));
            return found;
        });
    // Two apps in each of "us" and "gb" make 4. "de" throws and "fr" returns no apps, and neither
    // stops the storefronts after it.
    EXPECT_EQ(service().snapshot({AppID{1}, AppID{2}}, {"us", "de", "fr", "gb"}), 4);
    EXPECT_EQ(snapshots("us"), 2);
    EXPECT_EQ(snapshots("de"), 0);
    EXPECT_EQ(snapshots("gb"), 2);

    // A second sweep on the same day overwrites the day's rows.
    EXPECT_EQ(service().snapshot({AppID{1}, AppID{2}}, {"us"}), 2);
    EXPECT_EQ(snapshots("us"), 2);
}

TEST_F(Ratings, CancellingStopsBeforeTheNextStorefront) {
    addApp(1, false);
    std::stop_source stop;
    appLookup->handle([&](const std::vector<AppID>&, const std::string&) {
        // The stop arrives during the first lookup, whose answer is still returned and stored; the
        // check before "de" then ends the sweep.
        stop.request_stop();
        return std::unordered_map<AppID, StoreApp>{{AppID{1}, storeApp(1)}};
    });
    // Makes the token the current one for this thread, where the service looks for cancellation.
    CancellationScope scope(stop.get_token());
    EXPECT_EQ(service().snapshot({AppID{1}}, {"us", "de", "gb"}), 1);
    EXPECT_EQ(appLookup->calls(), std::vector<std::string>{"us"});
    EXPECT_EQ(snapshots("us"), 1);
}

TEST_F(Ratings, TheDailySweepTakesOnlyOwnAppsWithoutASnapshotToday) {
    addApp(1, true);
    addApp(2, false);
    AppRepository(db).createTemporaryApp(StorePlatform::iphone, "us", clock->now());
    const auto storefronts = static_cast<std::int64_t>(RatingsService::allStorefronts().size());
    // One row for app 1 in each storefront. App 2 is known to the stub too, so its absence from
    // the rows comes from it not being an own app.
    EXPECT_EQ(service().snapshotOwnAppsDaily(), storefronts);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT appId) FROM ratingSnap"), 1);
    appLookup->handle([](const std::vector<AppID>& ids, const std::string&) {
        EXPECT_EQ(ids, std::vector<AppID>{AppID{1}});
        return std::unordered_map<AppID, StoreApp>{};
    });

    const auto calls = appLookup->calls().size();
    // App 1 now has a snapshot for the day, so no app is left to sweep and the lookup is not
    // called.
    EXPECT_EQ(service().snapshotOwnAppsDaily(), 0);
    EXPECT_EQ(appLookup->calls().size(), calls);
}
