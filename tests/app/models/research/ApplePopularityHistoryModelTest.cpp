/*
 * Tests the model that shows one term's weekly Apple popularity for a market, from stored weeks
 * and, with a data feed, from fetched ones. The fixture stores two weeks of "photo" and lets the
 * fake store offer a third, so a successful fetch appears as one more point. Reads and fetches end
 * after the call that starts them, so the tests wait for the changed signal, for isLoading to drop
 * or for the points themselves.
 */
#include "app/research/ApplePopularityHistoryModel.hpp"

#include <gtest/gtest.h>

#include "support/ResearchWorld.hpp"
#include "sources/SearchHintsAdapter.hpp"
#include "support/StoreFormats.hpp"

namespace kestravo {
namespace {

using testing::FakeAnswer;
using testing::waitUntil;
namespace formats = testing::formats;

// Stored weeks of "photo" in us; the data feed offers the week of 2025-10-26.
class ApplePopularityHistoryModelTest : public testing::ResearchWorld {
protected:
    ApplePopularityHistoryModelTest() {
        CorpusRepository(db).saveHistory({{"photo", "2025-10-12", 40}, {"photo", "2025-10-19", 35}}, "us");
        // The manifest names the week on offer, and the file below holds that week's terms. The 44
        // beside "photo" is the popularity that the fetch test expects.
        harness.store.answer("/feed/v1/manifest.json", FakeAnswer::ok(formats::feedManifest("us", "2025-10-26")));
        harness.store.answer("/feed/v1/top-terms/2025-10-26/us.json",
                             FakeAnswer::ok(formats::topTermsFile("us", "2025-10-26",
                                                                  {Json::array({"photo", 44, "PHOTO_VIDEO", 1}),
                                                                   Json::array({"video", 60, "GAMES", 2})})));
    }

    // An empty feed leaves the service with stored weeks alone, which is what canFetch reports on.
    CorpusService corpus(bool withFeed) const {
        std::optional<RemoteTopTermsClient> feed;
        if (withFeed) {
            feed.emplace(harness.store.baseUrl() + "/feed/", harness.client, [] { return std::string("licence"); });
        }
        return CorpusService(db, std::make_shared<SearchHintsAdapter>(harness.client, harness.endpoints()), {}, feed,
                             harness.clock);
    }

    // Gives the braced list a type, since EXPECT_EQ cannot take a bare one.
    static std::vector<ApplePopularityWeek> weeks(std::initializer_list<ApplePopularityWeek> list) { return list; }

    void shown(ApplePopularityHistoryModel& model, const std::string& term, const std::string& market) {
        bool changed = false;
        auto connection = QObject::connect(&model, &ApplePopularityHistoryModel::changed, [&] { changed = true; });
        model.show(term, market);
        // Clears a signal sent while show was still running, so the wait ends only with one that
        // comes later.
        changed = false;
        ASSERT_TRUE(waitUntil([&] { return changed; }));
        QObject::disconnect(connection);
    }
};

TEST_F(ApplePopularityHistoryModelTest, ShowsTheCountrysStoredWeeksAndWhetherAppleDataCanBeFetched) {
    ApplePopularityHistoryModel model(corpus(false), jobs);
    // The weeks are stored for "photo" in "us", so finding them takes a lower-case term and a
    // market without its device suffix.
    shown(model, "Photo", "us~ipad");
    EXPECT_EQ(model.points(), weeks({{"2025-10-12", 40}, {"2025-10-19", 35}}));
    EXPECT_FALSE(model.hasAppleData());
    EXPECT_FALSE(model.canFetch());

    ApplePopularityHistoryModel withFeed(corpus(true), jobs);
    shown(withFeed, "photo", "us");
    EXPECT_TRUE(withFeed.canFetch());
    // No wait is needed, because both answers below follow from the market as soon as show
    // returns. A Mac market cannot fetch even with a feed.
    withFeed.show("photo", "us~mac");
    EXPECT_TRUE(withFeed.isMac());
    EXPECT_FALSE(withFeed.canFetch());
}

TEST_F(ApplePopularityHistoryModelTest, AFailedReadShowsNoWeeks) {
    ApplePopularityHistoryModel model(corpus(true), jobs);
    // Weeks are on show before the table breaks, so an empty list afterwards has to come from the
    // second call.
    shown(model, "photo", "us");
    breakTable("appleTermHistory");
    model.show("photo", "us");
    ASSERT_TRUE(waitUntil([&] { return model.points().empty(); }));
}

TEST_F(ApplePopularityHistoryModelTest, FetchingLoadsTheMissingWeeksThenReadsThemAgain) {
    ApplePopularityHistoryModel model(corpus(true), jobs);
    shown(model, "photo", "us");
    model.fetch();
    // Loading is reported as soon as fetch returns, so a wait for it to drop cannot end too early.
    EXPECT_TRUE(model.isLoading());
    ASSERT_TRUE(waitUntil([&] { return !model.isLoading(); }));
    EXPECT_EQ(model.points(), weeks({{"2025-10-12", 40}, {"2025-10-19", 35}, {"2025-10-26", 44}}));
}

TEST_F(ApplePopularityHistoryModelTest, AFetchThatEndsAfterTheTermChangedLeavesTheShownHistoryAlone) {
    // Replaces the manifest answer from the fixture with one that is held back, so the fetch for
    // "photo" is still open when the term changes.
    harness.store.answer("/feed/v1/manifest.json", FakeAnswer::stalled());
    ApplePopularityHistoryModel model(corpus(true), jobs);
    shown(model, "photo", "us");
    model.fetch();
    shown(model, "video", "us");
    // Nothing is stored for "video", so any week of "photo" slipping in would be noticed.
    EXPECT_TRUE(model.points().empty());
    harness.store.release();
    ASSERT_TRUE(waitUntil([&] { return !model.isLoading(); }));
    // Gives late signals from the finished fetch a chance to arrive before the final checks.
    testing::drainEvents();
    EXPECT_EQ(model.term(), "video");
    EXPECT_TRUE(model.points().empty());
}

}
}
