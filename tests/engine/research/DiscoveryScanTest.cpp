// The discovery scan: its reports in order, the budget, the neighbours of a hit queued first,
// what counts as found, faults of single searches and a stop in the middle.

#include <gtest/gtest.h>

#include "../EngineFixture.hpp"
#include "ResearchStore.hpp"
#include "engine/research/RankingDiscoveryService.hpp"
#include "sources/LookupAdapter.hpp"
#include "store/KeywordRepository.hpp"
#include "store/ScoreRepository.hpp"
#include "store/SearchReadRepository.hpp"

using namespace kestravo;
using namespace kestravo::testing;

namespace {

constexpr std::int64_t kApp = 1001;
using Reports = std::vector<DiscoveryProgress>;

// The app "Grid Art" has three candidates: "grid art", "grid" and "art".
class DiscoveryScan : public ResearchStoreTest {
protected:
    // The short description adds no candidate of its own, so the exact totals of 3 in the tests
    // below hold.
    DiscoveryScan() {
        addApp(kApp, "Grid Art", "Lumo", true);
        storeDescription(kApp, "Short.");
    }
    // The lookups run through the real adapter against the fake store, so requests can be counted.
    // Each call returns a new service, and what one scan found reaches the next only through the
    // database.
    RankingDiscoveryService service() const {
        return RankingDiscoveryService(db, engine.lookup(), hintsAdapter,
                                       std::make_shared<LookupAdapter>(harness.client, 100, harness.endpoints()));
    }
    Reports scan(std::int64_t budget) const { return service().discover(AppID{kApp}, "us", budget).collect(); }
    // A stored read of the term that holds the app, found before any scan.
    void foundBefore(const std::string& term) const {
        const auto id = KeywordRepository(db).findOrCreate(term, harness.clock->now());
        SearchReadRepository(db).upsert(makeRead(term, "us", harness.clock->now(), {kApp}), id);
    }
    // Joins through the keyword table because reads are stored by keyword id; a term that was
    // never stored gives 0.
    std::int64_t readsOf(const std::string& term) const {
        return count("SELECT COUNT(*) FROM searchRead r JOIN keyword k ON k.id = r.keywordId WHERE k.term = ?", {term});
    }
};

// The values of a report are terms checked, terms planned, keywords found and whether the scan
// still runs. The one keyword found earlier counts from the first report on, and a negative budget
// acts like zero.
TEST_F(DiscoveryScan, ABudgetOfZeroReportsTheStoredCountTwiceAndAsksNothing) {
    foundBefore("grid maker");
    EXPECT_EQ(scan(0), (Reports{{0, 0, 1, true}, {0, 0, 1, false}}));
    EXPECT_EQ(scan(-3), (Reports{{0, 0, 1, true}, {0, 0, 1, false}}));
    EXPECT_TRUE(store().received().empty());
}

TEST_F(DiscoveryScan, NoCandidatesEndAtOnce) {
    AppRepository(db).removeApp(AppID{kApp});
    // The planned number is 0 and not the budget of 80, because it never exceeds the candidates
    // there are.
    EXPECT_EQ(scan(80), (Reports{{0, 0, 0, true}, {0, 0, 0, false}}));
}

// Runs the scan once for each kind of store fault, so that none of them is taken for a hit or ends
// the scan.
class DiscoveryScanFault : public DiscoveryScan, public ::testing::WithParamInterface<StoreFault> {};

TEST_P(DiscoveryScanFault, EveryCandidateIsCheckedOnceAndAFailedSearchIsNoHit) {
    searchResults("grid art", {kApp});
    searchFault("grid", GetParam().answer);
    searchResults("art", {7, 8});
    // "grid art" holds the app and lifts found to 1. The failed "grid" and the foreign results of
    // "art" raise only the checked count, and a closing report repeats the final numbers.
    EXPECT_EQ(scan(80),
              (Reports{{0, 3, 0, true}, {1, 3, 1, true}, {2, 3, 1, true}, {3, 3, 1, true}, {3, 3, 1, false}}));
    EXPECT_EQ(askedOnce("/search"), (std::vector<std::string>{"grid art", "grid", "art"}));
    EXPECT_EQ(readsOf("grid"), 0);
    // A new service still sees the hit, so found keywords are read from the database and not kept
    // by the scan.
    EXPECT_EQ(service().found(AppID{kApp}, "us").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Faults, DiscoveryScanFault, ::testing::ValuesIn(storeFaults()), faultName);

TEST_F(DiscoveryScan, TheBudgetEndsTheScan) {
    // Three candidates meet a budget of 2, so 2 are planned and "art" is dropped. The budget cuts
    // from the end of the candidate order.
    EXPECT_EQ(scan(2), (Reports{{0, 2, 0, true}, {1, 2, 0, true}, {2, 2, 0, true}, {2, 2, 0, false}}));
    EXPECT_EQ(askedOnce("/search"), (std::vector<std::string>{"grid art", "grid"}));
}

TEST_F(DiscoveryScan, AStopEndsTheScanBeforeTheNextTermAndKeepsNoHalfRead) {
    searchFault("grid", FakeAnswer::stalled());
    Reports reports;
    {
        auto stream = service().discover(AppID{kApp}, "us", 80);
        reports.push_back(*stream.next());
        reports.push_back(*stream.next());
        // Cancelling before the search is under way would test a stop between two terms instead of
        // one in the middle of a request.
        ASSERT_TRUE(waitForSearch("grid"));
        stream.cancel();
        // A cancelled stream gives no closing report. Leaving this block then ends the stream
        // before the database is read.
        EXPECT_FALSE(stream.next());
    }
    EXPECT_EQ(reports, (Reports{{0, 3, 0, true}, {1, 3, 0, true}}));
    EXPECT_EQ(readsOf("grid"), 0);
    EXPECT_EQ(askedOnce("/search"), (std::vector<std::string>{"grid art", "grid"}));
}

// Neighbours' phrases need subtitles, which only reads made elsewhere carry: the searches are
// stubbed here.
class DiscoveryNeighbours : public EngineTest {
protected:
    DiscoveryNeighbours() {
        AppRepository(db).upsert(StoreApp{AppID{kApp}, "Grid Art", "Lumo"}, true, clock->now());
        // Stands in for the search source and decides by term alone: "grid art" and "photo frames"
        // hold the app and one neighbour, other terms hold nothing.
        search->handle([this](const std::string& term, const std::string& market) {
            std::vector<std::int64_t> ids;
            if (term == "grid art" || term == "photo frames") ids = {3001, kApp};
            auto read = makeRead(term, market, clock->now(), ids);
            auto competitors = read.competitors();
            // "Frame Pro" offers: photo frames editor, photo frames, frames editor, photo.
            for (auto& app : competitors) {
                if (app.id == AppID{3001}) {
                    app.name = "Frame Pro";
                    app.subtitle = "Photo frames editor";
                }
            }
            // The result is built anew so that it carries the edited neighbour along with the
            // unchanged ranks and count of the first read.
            return RankedSearch(term, market, read.fetchedAt(), read.rankedIds(), competitors, read.resultCount(),
                                SearchSource::itunes);
        });
    }
    Reports scan(std::int64_t budget) const {
        const auto reads = readService();
        const KeywordLookupService lookup(db, reads, scoring(), clock);
        // collect() runs the scan to its end while the local lookup and reads still exist.
        return RankingDiscoveryService(db, lookup).discover(AppID{kApp}, "us", budget).collect();
    }
};

TEST_F(DiscoveryNeighbours, AHitQueuesItsNeighboursFirstAndFoundCountsNewUntrackedKeywordsOnce) {
    // Found before the scan, with a complete stored evaluation.
    const auto photo = KeywordRepository(db).findOrCreate("photo", clock->now());
    SearchReadRepository(db).upsert(makeRead("photo", "us", clock->now(), {kApp}), photo);
    // With both the read and today's scores stored, "photo" can be answered without a search,
    // which the list of calls below relies on.
    scoring().scoreRead(makeRead("photo", "us", clock->now(), {kApp}), photo, "photo", "us", today());
    // A tracked keyword is not a discovery: "photo frames" holds the app, yet it must not raise
    // the found count.
    track(kApp, {"photo frames"});

    // Found starts at 1 for "photo" and becomes 2 with "grid art", whose neighbour adds four
    // phrases to the three candidates, making 7. The hit on "photo frames" brings the same
    // neighbour again, and its phrases are not queued twice.
    EXPECT_EQ(scan(80), (Reports{{0, 3, 1, true},
                                 {1, 7, 2, true},
                                 {2, 7, 2, true},
                                 {3, 7, 2, true},
                                 {4, 7, 2, true},
                                 {5, 7, 2, true},
                                 {6, 7, 2, true},
                                 {7, 7, 2, true},
                                 {7, 7, 2, false}}));
    // Six searches for seven checked terms, as "photo" comes from the store. The neighbour's
    // phrases run before "grid" and "art", so a small budget would go to them first.
    EXPECT_EQ(search->calls(), (std::vector<std::string>{"grid art@us", "photo frames editor@us", "photo frames@us",
                                                         "frames editor@us", "grid@us", "art@us"}));
}

}
