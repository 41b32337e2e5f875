/*
 * Runs a ranked app search against a fake store and checks which source ends up answering it. A
 * search goes to iTunes first. If that gives no usable answer, the App Store web page supplies the
 * ranked ids and a lookup request fills in the top apps. Rate limiting and cancellation end the
 * read instead of moving it on. Each test scripts the store's answers before it searches, then
 * checks both the result and the requests the store received.
 */
#include <gtest/gtest.h>

#include "models/Task.hpp"
#include "sources/RankedSearchService.hpp"
#include "support/FailureOf.hpp"
#include "support/StoreFormats.hpp"
#include "support/StoreHarness.hpp"

using namespace kestravo;
using namespace kestravo::testing;

namespace {

struct Service {
    // Must stay above service, whose initialiser takes the client, endpoints and clock from it;
    // members are built in declaration order.
    StoreHarness h;
    RankedSearchService service{ITunesSearchAdapter(h.client, h.endpoints()),
                                AppStoreSSRAdapter(h.client, h.endpoints()),
                                LookupAdapter(h.client, 100, h.endpoints()), h.clock};

    void itunesApps(std::int64_t count) {
        std::vector<Json> apps;
        for (std::int64_t i = 1; i <= count; ++i) apps.push_back(formats::itunesApp(i, "App " + std::to_string(i)));
        h.store.answer("/search", FakeAnswer::ok(formats::itunesAnswer(apps)));
    }
    // Ids start at 1001, so a web result can't be mistaken for one from itunesApps, which counts
    // from 1.
    void webIds(std::int64_t count) {
        std::vector<std::int64_t> ids;
        for (std::int64_t i = 1; i <= count; ++i) ids.push_back(1000 + i);
        h.store.answer("/us/iphone/search",
                       FakeAnswer::ok(formats::webPage(formats::webSearchData(ids).dump()), "text/html"));
    }
    SourceError failure() {
        return failureOf<SourceError>([&] { service.search("photo", "us"); });
    }
};

} // namespace

TEST(RankedSearchService, ReadsTheITunesSearch) {
    // The two counts lie on either side of the cap of 25 competitors: 40 apps give 25 competitors,
    // 10 give 10. The ranked ids and the result count are not capped.
    for (const std::int64_t count : {40, 10}) {
        Service s;
        s.itunesApps(count);
        const auto read = s.service.search("photo", "us");
        EXPECT_EQ(read.rankedIds().size(), static_cast<std::size_t>(count));
        EXPECT_EQ(read.resultCount(), count);
        EXPECT_EQ(read.competitors().size(), std::min<std::size_t>(count, 25));
        EXPECT_EQ(read.source(), SearchSource::itunes);
        EXPECT_EQ(read.fetchedAt(), s.h.clock->now());
        EXPECT_EQ(s.h.store.received("/search").at(0).queryValue("limit"), "200");
    }
}

TEST(RankedSearchService, FallsBackToTheWebPageAndLooksUpItsTopApps) {
    Service s;
    s.h.store.answer("/search", FakeAnswer::failure(503));
    s.webIds(60);
    std::vector<Json> found;
    // 1003 is left out on purpose. Competitors are the unbroken run from the top, so they stop
    // after 1001 and 1002 although 1004 and 1005 were found; keeping those would hide a gap in the
    // ranking.
    for (const std::int64_t id : {1001, 1002, 1004, 1005}) found.push_back(formats::itunesApp(id, "Web"));
    s.h.store.answer("/lookup", FakeAnswer::ok(formats::itunesAnswer(found)));

    const auto read = s.service.search("photo", "us");
    EXPECT_EQ(read.source(), SearchSource::appStoreSSR);
    EXPECT_EQ(read.rankedIds().size(), 60u);
    EXPECT_EQ(read.resultCount(), 60);
    ASSERT_EQ(read.competitors().size(), 2u); // the third is missing from the lookup
    const auto lookup = s.h.store.received("/lookup");
    ASSERT_EQ(lookup.size(), 1u);
    const auto idList = *lookup[0].queryValue("id");
    // 24 commas separate 25 ids, so of the 60 ranked apps only the top 25 are looked up, all in a
    // single request.
    EXPECT_EQ(std::count(idList.begin(), idList.end(), ','), 24);
}

TEST(RankedSearchService, AnEmptyWebPageIsAReadWithoutResults) {
    Service s;
    // A 200 answer that lacks its results list counts as a failed iTunes read, so the fallback
    // runs here too.
    s.h.store.answer("/search", FakeAnswer::ok(R"({"resultCount":1})"));
    s.webIds(0);
    const auto read = s.service.search("photo", "us");
    EXPECT_EQ(read.resultCount(), 0);
    EXPECT_EQ(read.source(), SearchSource::appStoreSSR);
    EXPECT_TRUE(s.h.store.received("/lookup").empty());
}

TEST(RankedSearchService, RateLimitingEndsTheReadWithoutFallback) {
    Service s;
    s.h.store.answer("/search", FakeAnswer::status429("30"));
    EXPECT_EQ(s.failure(), SourceError::rateLimited(30.0).from("itunes.search"));
    // The three requests are repeats of the search itself, as the next check rules out the web
    // page.
    EXPECT_EQ(s.h.store.received().size(), 3u);
    EXPECT_TRUE(s.h.store.received("/us/iphone/search").empty());
}

TEST(RankedSearchService, BothSourcesFailingGiveOneCombinedFailure) {
    Service s;
    s.h.store.answer("/search", FakeAnswer::failure(503, "down"));
    // The page loads with status 200 but lacks the expected script element, so the second half of
    // the message is a contract change and not an http status.
    s.h.store.answer("/us/iphone/search", FakeAnswer::ok("<html></html>", "text/html"));
    EXPECT_EQ(
        s.failure().description(),
        "transport error: iTunes failed (http 503: down); SSR fallback failed (contract changed for appstore.ssr: "
        "script id=serialized-server-data not found)");
}

TEST(RankedSearchService, CancellationDuringTheFallbackIsCancellation) {
    Service s;
    s.h.store.answer("/search", FakeAnswer::failure(404));
    s.h.store.answer("/us/iphone/search", FakeAnswer::stalled());
    std::optional<SourceError> outcome;
    Task task([&] { outcome = s.failure(); });
    // Two requests mean one search and one page load, which puts the cancel inside the stalled
    // fallback. This counts on a 404 not being repeated the way the 429 above is.
    s.h.store.waitForRequests(2);
    task.cancel();
    // The task writes outcome, so it may be read only after the join.
    task.join();
    EXPECT_EQ(outcome, SourceError::cancelled());
}

TEST(RankedSearchService, ItReachesNoServerOnlyWhenNeitherSourceAnswered) {
    std::string gone;
    {
        // The store is destroyed at the end of this block, which leaves an address where it no
        // longer answers.
        FakeStore closed;
        gone = closed.baseUrl();
    }
    // A 503 still proves that a server was reached, so only the first pair, with both addresses
    // gone, may report unreachable.
    for (const auto& [itunesGone, webGone] :
         std::vector<std::pair<bool, bool>>{{true, true}, {true, false}, {false, true}}) {
        Service s;
        s.h.store.answer("/search", FakeAnswer::failure(503, "down"));
        s.h.store.answer("/us/iphone/search", FakeAnswer::failure(503, "down"));
        auto endpoints = s.h.endpoints();
        if (itunesGone) endpoints.itunes = gone;
        if (webGone) endpoints.appStoreWeb = gone;
        // The service inside Service is already bound to the harness endpoints, so the changed
        // ones need a service of their own.
        const RankedSearchService service{ITunesSearchAdapter(s.h.client, endpoints),
                                          AppStoreSSRAdapter(s.h.client, endpoints),
                                          LookupAdapter(s.h.client, 100, endpoints), s.h.clock};
        const auto error = failureOf<SourceError>([&] { service.search("photo", "us"); });
        EXPECT_EQ(error.unreachable(), itunesGone && webGone) << itunesGone << webGone;
    }
}
