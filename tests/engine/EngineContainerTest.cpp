#include <gtest/gtest.h>

#include <fstream>

#include "engine/EngineContainer.hpp"
#include "sources/RankedSearchService.hpp"
#include "store/StoreTestSupport.hpp"
#include "support/FakeStore.hpp"
#include "support/FakeTime.hpp"
#include "support/StoreFormats.hpp"
#include "support/LoopbackOnlyTransport.hpp"

using namespace kestravo;
using namespace kestravo::testing;

TEST(EngineContainer, AFileThatCannotBeOpenedBuildsNothing) {
    TempFolder folder;
    const auto blocker = folder / "file";
    std::ofstream(blocker) << "not a folder";
    EXPECT_ANY_THROW(EngineContainer::open(blocker / "kestravo.sqlite"));
}

TEST(EngineContainer, CopiesShareTheDatabaseAndThePerHostSpacing) {
    const auto clock = std::make_shared<FakeClock>();
    const auto sleeper = std::make_shared<FakeSleeper>(clock.get());
    FakeStore store(clock);
    store.answer("/search", FakeAnswer::ok(formats::itunesAnswer({formats::itunesApp(100001, "Lumo")})));
    SourceEndpoints endpoints;
    endpoints.itunes = store.baseUrl(); // the other services stay unreached
    TempFolder folder;

    const EngineContainer first(kestravo::testing::loopbackTransport(), AppDatabase::onDisk(folder / "k.sqlite"), clock,
                                sleeper, endpoints);
    const EngineContainer second = first;
    first.rankedSearch().search("photo", "us");
    second.rankedSearch().search("photo", "us");
    const auto received = store.received("/search");
    ASSERT_EQ(received.size(), 2u);
    const double gap = std::chrono::duration<double>(received[1].at - received[0].at).count();
    EXPECT_GE(gap, 3.0);
    EXPECT_LE(gap, 3.75);

    first.apps().upsert(StoreApp{AppID{7}, "Seven", "Dev"}, true, clock->now());
    second.trackingService().trackTerms(AppID{7}, "photo", "us");
    EXPECT_EQ(first.tracking().trackedKeywords(AppID{7}, "us").size(), 1u);
    EXPECT_TRUE(second.keywords().id("photo"));
}

TEST(EngineContainer, TheScreensSearchAndLookupKeepTheContainersSpacing) {
    const auto clock = std::make_shared<FakeClock>();
    const auto sleeper = std::make_shared<FakeSleeper>(clock.get());
    FakeStore store(clock);
    store.answer("/search", FakeAnswer::ok(formats::itunesAnswer({formats::itunesApp(100001, "Lumo")})));
    store.answer("/lookup", FakeAnswer::ok(formats::itunesAnswer({formats::itunesApp(100001, "Lumo")})));
    SourceEndpoints endpoints;
    endpoints.itunes = store.baseUrl();

    const EngineContainer container(kestravo::testing::loopbackTransport(), AppDatabase::inMemory(), clock, sleeper,
                                    endpoints);
    container.rankedSearch().search("photo", "us");
    EXPECT_EQ(container.appSearch()->search("photo", "us", 10).size(), 1u);
    EXPECT_EQ(container.appLookup()->lookup({AppID{100001}}, "us").size(), 1u);
    const auto received = store.received();
    ASSERT_EQ(received.size(), 3u);
    for (std::size_t i = 1; i < received.size(); ++i) {
        EXPECT_GE(std::chrono::duration<double>(received[i].at - received[i - 1].at).count(), 3.0) << i;
    }
}
