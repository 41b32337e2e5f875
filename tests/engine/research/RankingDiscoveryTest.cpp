// Ranking discovery from stored data (the found list) and the gathering of candidates over
// the fake store.

#include <gtest/gtest.h>

#include "../EngineFixture.hpp"
#include "ResearchStore.hpp"
#include "engine/research/RankingDiscoveryService.hpp"
#include "sources/LookupAdapter.hpp"
#include "scoring/KeywordMining.hpp"
#include "store/AppleTopTermRepository.hpp"
#include "store/CorpusRepository.hpp"
#include "store/KeywordRepository.hpp"
#include "store/ScoreRepository.hpp"
#include "store/SearchReadRepository.hpp"

using namespace kestravo;
using namespace kestravo::testing;

namespace {

constexpr std::int64_t kApp = 1001;
constexpr std::int64_t kOther = 1002;
using Terms = std::vector<std::string>;

class RankingDiscovery : public ResearchStoreTest {
protected:
    // Each call builds a new service over the same database, so results depend on what the test
    // has stored and not on earlier calls' objects. Without adapters the service gets no hints,
    // lookup or page source, which leaves it with stored data.
    RankingDiscoveryService service(bool withAdapters = true) const {
        if (!withAdapters) return RankingDiscoveryService(db, engine.lookup());
        return RankingDiscoveryService(db, engine.lookup(), hintsAdapter,
                                       std::make_shared<LookupAdapter>(harness.client, 100, harness.endpoints()),
                                       std::make_shared<AppStoreSSRAdapter>(harness.client, harness.endpoints()));
    }

    std::int64_t keyword(const std::string& term) const {
        return KeywordRepository(db).findOrCreate(term, harness.clock->now());
    }
    // A read of the term in the market whose results are `ids`; the day is today unless given.
    std::int64_t storeRead(const std::string& term, const std::string& country, const std::vector<std::int64_t>& ids,
                           Date at) const {
        // The keyword needs its row first, because the read is stored under that id. The id is
        // returned so that a score, or a direct SQL change, can be attached to the same keyword.
        const auto id = keyword(term);
        SearchReadRepository(db).upsert(makeRead(term, country, at, ids), id);
        return id;
    }
    std::int64_t storeRead(const std::string& term, const std::string& country,
                           const std::vector<std::int64_t>& ids) const {
        return storeRead(term, country, ids, harness.clock->now());
    }
    // An empty popularity stores a score row without a figure, which is a different case from a
    // keyword with no score row at all. The difficulty is fixed at 50 and checked again in the
    // found rows.
    void storeScore(std::int64_t keywordId, const std::string& country, std::optional<std::int64_t> popularity) const {
        KeywordScore score;
        score.keywordId = keywordId;
        score.country = country;
        score.day = today();
        score.popularity = popularity;
        score.popSource = PopularitySource::apple;
        score.difficulty = 50;
        ScoreRepository(db).upsert(score);
    }
    void track(std::int64_t app, const Terms& terms, const std::string& country) const {
        TrackingRepository(db).track(AppID{app}, terms, country, harness.clock->now());
    }
    // Keeps the service's order, so one comparison checks which terms are found, their sequence
    // and the app's position in each.
    std::vector<std::pair<std::string, std::optional<std::int64_t>>> found(const std::string& country = "us") const {
        std::vector<std::pair<std::string, std::optional<std::int64_t>>> rows;
        for (const auto& row : service().found(AppID{kApp}, country)) rows.emplace_back(row.term, row.position);
        return rows;
    }
};

// Five terms must stay out: "delta" lacks the app, "epsilon" belongs to another market, "zeta" is
// tracked by the app here, "theta" lost the app in its newer read and "kappa" has a result list
// that cannot be parsed. "eta" stays in, since tracking by another app, or by this app in another
// country, does not count.
TEST_F(RankingDiscovery, FoundListsUntrackedKeywordsWhoseLatestReadHoldsTheApp) {
    addApp(kApp, "Lumo", "Lumo Inc", true);
    addApp(kOther, "Other", "Other Inc");
    storeScore(storeRead("alpha", "us", {7, 8, 9, 10, kApp}), "us", 40);
    storeRead("beta", "us", {7, kApp});
    storeScore(storeRead("gamma", "us", {1, 2, 3, 4, 5, 6, 7, 8, kApp}), "us", 40);
    storeRead("delta", "us", {7, 8});
    storeRead("epsilon", "us~ipad", {kApp});
    storeRead("zeta", "us", {kApp});
    track(kApp, {"zeta"}, "us");
    storeRead("eta", "us", {kApp, 7});
    track(kOther, {"eta"}, "us");
    track(kApp, {"eta"}, "de");
    storeRead("theta", "us", {kApp}, harness.clock->now() - std::chrono::hours(48));
    storeRead("theta", "us", {7});
    storeScore(storeRead("iota", "us", {7, kApp}), "us", std::nullopt);
    const auto unreadable = storeRead("kappa", "us", {kApp});
    db.write([&](sql::Connection& c) {
        c.execute("UPDATE searchRead SET competitors = CAST('[' AS BLOB) WHERE keywordId = ?", {unreadable});
    });

    using Row = std::pair<std::string, std::optional<std::int64_t>>;
    // Terms with a popularity come first: "alpha" and "gamma" tie at 40, so positions 5 and 9
    // order them. The rest follow by position, with "eta" at 1 ahead of "beta" and "iota" at 2. A
    // score without popularity ranks "iota" no higher than the unscored "beta".
    EXPECT_EQ(found(), (std::vector<Row>{{"alpha", 5}, {"gamma", 9}, {"eta", 1}, {"beta", 2}, {"iota", 2}}));
    EXPECT_EQ(found("us~ipad"), (std::vector<Row>{{"epsilon", 1}}));

    const auto rows = service().found(AppID{kApp}, "us");
    EXPECT_EQ(rows[0].popularitySource, PopularitySource::apple);
    EXPECT_EQ(rows[0].difficulty, 50);
    EXPECT_EQ(rows[0].appsCount, 5);
    EXPECT_EQ(rows[0].topApps.size(), 5u);
    EXPECT_FALSE(rows[3].popularity || rows[3].difficulty) << "beta has no score";
    EXPECT_EQ(rows[3].topApps.size(), 2u);
}

// The app with a stored row, a subtitle from its page, a description from the lookup; hints,
// corpus, Apple's top terms of its category and its neighbours' subtitles, in that order.
TEST_F(RankingDiscovery, CandidatesGatherEverySourceInOrderAndKeepOnlyUnreadUntrackedTerms) {
    // Tracked terms and reads are stored under the full market, while the corpus, Apple's top
    // terms and the lookup use its storefront "us".
    const std::string market = "us~ipad";
    addApp(kApp, "PhotoLab Studio", "Lumo Inc", true);
    const std::string description = "Edit photos fast. Edit photos with filters. Filters for photos.";
    storeDescription(kApp, description);
    appPage(kApp, "PhotoLab Studio", "Collage maker");
    // Neither hint for "photo" adds a term: "photo editor" already has a read and "photo lab
    // studio" already comes from the title. "collage art" is filed under the prefix with a
    // trailing space, so it turns up just when that prefix is asked as well.
    hints("photo", {"Photo Editor", "photo lab studio"});
    hints("collage ", {"collage art"});
    CorpusRepository(db).upsert({{"us", "photo frames", CorpusTerm::Source::apple, 50, "PHOTO_VIDEO", today()},
                                 {"us", "maker space", CorpusTerm::Source::autocomplete, {}, {}, today()},
                                 {"de", "photo buch", CorpusTerm::Source::apple, 40, {}, today()}},
                                today());
    AppleTopTermRepository(db).replaceWeek(
        "us", harness.clock->now(),
        {{"us", harness.clock->now(), AppleAdsGenre::photoVideo, "selfie cam", 1, 70, {}, {}},
         {"us", harness.clock->now(), AppleAdsGenre::games, "puzzle", 1, 90, {}, {}}},
        harness.clock->now());
    // "snap" is tracked so that its read can supply the neighbour, whose subtitle gives the last
    // three terms while its name gives none. Tracking "collage" removes that single word but not
    // longer phrases such as "collage maker".
    track(kApp, {"snap", "collage"}, market);
    auto neighbour = competitor(3001, "Grid Art");
    neighbour.subtitle = "Frame editor";
    SearchReadRepository(db).upsert(RankedSearch("snap", market, harness.clock->now(), {AppID{3001}, AppID{kApp}},
                                                 {neighbour, competitor(kApp)}, 2, SearchSource::itunes),
                                    keyword("snap"));
    // One stored read is enough to leave the term out, even though the app is not among its
    // results.
    storeRead("photo editor", market, {7});

    Terms expected{"photo lab studio",
                   "lab studio collage",
                   "studio collage maker",
                   "photo lab",
                   "lab studio",
                   "studio collage",
                   "collage maker",
                   "photo",
                   "lab",
                   "studio",
                   "maker"};
    // The description's phrases come from the same miner the service draws on, so the test fixes
    // their place in the list and not their wording. Those already listed, and the tracked
    // "collage", are skipped as the service must skip them.
    for (const auto& phrase : KeywordMining::phrases(description, 40)) {
        if (std::ranges::find(expected, phrase) == expected.end() && phrase != "collage") expected.push_back(phrase);
    }
    for (const char* term :
         {"collage art", "photo frames", "maker space", "selfie cam", "frame editor", "frame", "editor"})
        expected.push_back(term);

    EXPECT_EQ(service().candidates(AppID{kApp}, market, 100), expected);
    // Checked before the calls with smaller limits, because the store's log keeps growing. Each
    // word is asked bare and then with a trailing space; the three-letter "lab" is not asked,
    // while "collage" is, although it is tracked.
    EXPECT_EQ(asked(kHintsPath),
              (Terms{"photo", "photo ", "studio", "studio ", "collage", "collage ", "maker", "maker "}));
    EXPECT_EQ(asked("/lookup", "country"), Terms{"us"});
    EXPECT_EQ(store().received("/us/app/id1001").size(), 1u);

    // The limit cuts the finished order from the front, so these are the first three of the full
    // list.
    EXPECT_EQ(service().candidates(AppID{kApp}, market, 3),
              (Terms{"photo lab studio", "lab studio collage", "studio collage maker"}));
    EXPECT_TRUE(service().candidates(AppID{kApp}, market, 0).empty());
}

TEST_F(RankingDiscovery, WhatEachAppAndMarketLeavesOut) {
    addApp(kApp, "Lumo Notes", "Lumo Inc", true);
    storeDescription(kApp, "Short.");
    // The subtitle is stored for the Mac market alone, which is why the later call for "us" finds
    // "notes" but nothing from "Quick ideas".
    snapshot(kApp, "Lumo Notes", "Quick ideas", "2024-03-01", "us~mac");
    AppleTopTermRepository(db).replaceWeek(
        "us", harness.clock->now(),
        {{"us", harness.clock->now(), AppleAdsGenre::photoVideo, "selfie cam", 1, 70, {}, {}}}, harness.clock->now());
    // Terms longer than 40 characters are never offered.
    const std::string longest = "notes " + std::string(34, 'x');
    // "notes " and 34 letters make exactly 40 characters, which is still accepted. One more makes
    // 41, and that term is left out despite its higher popularity of 60.
    CorpusRepository(db).upsert({{"us", longest, CorpusTerm::Source::apple, 50, {}, today()},
                                 {"us", longest + "x", CorpusTerm::Source::apple, 60, {}, today()}},
                                today());

    // A stored subtitle needs no page; a Mac market has no Apple top terms.
    EXPECT_EQ(service().candidates(AppID{kApp}, "us~mac", 100),
              (Terms{"notes quick ideas", "notes quick", "quick ideas", "notes", "quick", "ideas", longest}));
    EXPECT_TRUE(store().received("/us/app/id1001").empty());
    EXPECT_EQ(asked("/lookup", "id"), Terms{"1001"});

    // The search panel's service asks nothing of the network.
    const auto before = store().received().size();
    EXPECT_EQ(service(false).candidates(AppID{kApp}, "us", 100), (Terms{"notes", longest, "selfie cam"}));
    EXPECT_EQ(store().received().size(), before);

    // A temporary app is not in the store.
    const auto temporary = AppRepository(db).createTemporaryApp(StorePlatform::iphone, "us", harness.clock->now());
    AppRepository(db).rename(temporary.id, "Scratch Pad");
    // The phrases come from the renamed app's own name; neither the corpus term nor the top term
    // stored above appears. The lookup list still holds just the id from the first call.
    EXPECT_EQ(service().candidates(temporary.id, "us", 100), (Terms{"scratch pad", "scratch", "pad"}));
    EXPECT_EQ(asked("/lookup", "id"), Terms{"1001"});
    EXPECT_TRUE(store().received("/us/app/id" + temporary.id.description()).empty());
}

}
