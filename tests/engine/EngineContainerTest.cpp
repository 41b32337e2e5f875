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

namespace {

// libcurl to the loopback store in compressed time: each request's time bounds are cut by kScale,
// and the clock moves on by what the exchange would have cost at full scale: the whole bound that
// ran out when one did, else the real time it took. A minute of silence costs the test under a
// second, and the clock tells how long the caller would have waited.
class CompressedTimeTransport final : public HttpTransport {
public:
    static constexpr double kScale = 100;

    explicit CompressedTimeTransport(std::shared_ptr<FakeClock> clock) : clock_(std::move(clock)) {}

    HttpResponse perform(const HttpRequest& request) override {
        HttpRequest quick = request;
        quick.timeout /= kScale;
        quick.bounds.deadline /= kScale;
        const auto started = std::chrono::steady_clock::now();
        const auto took = [&] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        };
        try {
            HttpResponse response = inner_->perform(quick);
            clock_->advance(took());
            return response;
        } catch (const AnswerBoundError& failure) {
            clock_->advance(failure.reason() == AnswerBoundError::Reason::deadline ? request.bounds.deadline : took());
            throw;
        } catch (const TransportError&) {
            // libcurl waits at least a second of silence: past half of it, the silence ran out.
            clock_->advance(took() >= 0.5 ? request.timeout : took());
            throw;
        }
    }

private:
    std::shared_ptr<FakeClock> clock_;
    std::shared_ptr<HttpTransport> inner_ = loopbackTransport();
};

} // namespace

// Adding an app reads its page only for the first snapshot's subtitle: a page server that accepts
// and never answers holds the add for seconds, not minutes, and the add ends as it does when the
// page cannot be read at all.
TEST(EngineContainer, AddingAnAppDoesNotWaitOnASilentPage) {
    constexpr double kAddBound = 10;
    const auto clock = std::make_shared<FakeClock>();
    const auto sleeper = std::make_shared<FakeSleeper>(clock.get());
    FakeStore store(clock);
    store.answer("/lookup", FakeAnswer::ok(formats::itunesAnswer(
                                {formats::itunesApp(100001, "Silent"), formats::itunesApp(100002, "Failing")})));
    store.answer("/us/app/id100001", FakeAnswer::stalled());
    store.answer("/us/app/id100002", FakeAnswer::failure(500, "down"));
    const EngineContainer container(std::make_shared<CompressedTimeTransport>(clock), AppDatabase::inMemory(), clock,
                                    sleeper, store.endpoints());

    std::vector<StoreApp> added;
    for (const char* id : {"100001", "100002"}) {
        const Date started = clock->now();
        added.push_back(container.trackingService().addApp(id, "us", false, std::nullopt));
        EXPECT_LE(std::chrono::duration<double>(clock->now() - started).count(), kAddBound) << id;
        const auto snapshots = container.apps().metaHistory(AppID{std::stoll(id)}, "us");
        ASSERT_EQ(snapshots.size(), 1u) << id;
        EXPECT_EQ(snapshots[0].subtitle, std::nullopt) << id;
        EXPECT_FALSE(snapshots[0].subtitleRead) << id;
    }
    EXPECT_EQ(added[0].subtitle, added[1].subtitle);
    EXPECT_EQ(store.received("/us/app/id100001").size(), 1u);
}
