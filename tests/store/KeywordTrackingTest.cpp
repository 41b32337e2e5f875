/*
 * Checks how search terms become shared keyword rows and how apps track them per storefront. track
 * normalises terms, finds or creates their keywords and links them to an app, and the returned ids
 * drive notes, untracking and copying. Keywords are shared between apps and outlive the tracking
 * rows, whereas notes and dates belong to one app and storefront. Raw counts confirm what was
 * stored or rolled back.
 */
#include "store/KeywordRepository.hpp"
#include "store/StoreFixture.hpp"
#include "store/TrackingRepository.hpp"

namespace kestravo {
namespace {

using Pair = TrackingRepository::TrackedPair;

class KeywordTrackingTest : public testing::StoreTest {
protected:
    void SetUp() override {
        // Tracking fails for an app that is not stored, so these come first. The negative id
        // checks that ids below zero work throughout.
        addApp(1);
        addApp(2);
        addApp(-4);
    }
    KeywordRepository keywords{db};
    TrackingRepository tracking{db};
};

TEST_F(KeywordTrackingTest, KeywordsAreStoredOnceByTheirNormalisedText) {
    const auto id = keywords.findOrCreate("Photo Editor", at("2025-01-01"));
    // Case and outer spaces do not matter, and the first creation date is kept. Runs of inner
    // spaces collapse too, as the lookup below shows.
    EXPECT_EQ(keywords.findOrCreate("photo editor ", at("2025-02-01")), id);
    EXPECT_EQ(count("SELECT COUNT(*) FROM keyword WHERE createdAt = ?", {at("2025-01-01")}), 1);
    EXPECT_EQ(keywords.id("PHOTO  editor"), id);
    EXPECT_EQ(keywords.term(id), "photo editor");

    const auto empty = keywords.findOrCreate("   ", at("2025-01-01"));
    // Blank text and a lone full stop both normalise to the empty string and so share one row.
    EXPECT_EQ(keywords.findOrCreate(".", at("2025-01-01")), empty);
    EXPECT_EQ(keywords.term(empty), "");

    EXPECT_EQ(keywords.id("never stored"), std::nullopt);
    EXPECT_EQ(keywords.term(999), std::nullopt);
    // One row for "photo editor" and one for the empty text: the failed lookups created nothing.
    EXPECT_EQ(count("SELECT COUNT(*) FROM keyword"), 2);
}

TEST_F(KeywordTrackingTest, TrackingReturnsDistinctIdsAndKeepsWhatIsTracked) {
    // Four terms give two ids: the second repeats the first once normalised, and the blank one is
    // dropped, although findOrCreate would store it.
    const auto first = tracking.track(AppID{1}, {"Foo Bar", "foo bar", "  ", "baz"}, "us", at("2025-01-01"));
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(keywords.term(first[0]), "foo bar");
    tracking.setNotes(AppID{1}, first[0], "us", "kept");
    // Ids come back in the order of the arguments, not of storage. Tracking again leaves notes and
    // dates untouched.
    EXPECT_EQ(tracking.track(AppID{1}, {"baz", "FOO BAR"}, "us", at("2025-02-01")), (std::vector{first[1], first[0]}));
    const auto tracked = tracking.trackedKeywords(AppID{1}, "us");
    ASSERT_EQ(tracked.size(), 2u);
    // The listing is sorted by term, so "baz" precedes "foo bar" although it was added second.
    EXPECT_EQ(tracked[0], (TrackedKeyword{first[1], "baz", std::nullopt, at("2025-01-01")}));
    EXPECT_EQ(tracked[1], (TrackedKeyword{first[0], "foo bar", "kept", at("2025-01-01")}));
    EXPECT_TRUE(tracking.track(AppID{1}, {" ", ""}, "us", at("2025-01-01")).empty());
}

TEST_F(KeywordTrackingTest, AFailingTrackLeavesNothingBehind) {
    EXPECT_THROW(tracking.track(AppID{77}, {"new word"}, "us", at("2025-01-01")), sql::DatabaseError);
    // The keyword is created in the same transaction as the tracking row that fails, so it has to
    // vanish too.
    EXPECT_EQ(count("SELECT COUNT(*) FROM keyword"), 0);
}

TEST_F(KeywordTrackingTest, NotesAreStoredAsGiven) {
    const auto id = tracking.track(AppID{1}, {"a"}, "us", at("2025-01-01"))[0];
    // An empty note and no note are kept apart.
    tracking.setNotes(AppID{1}, id, "us", "");
    EXPECT_EQ(tracking.trackedKeywords(AppID{1}, "us")[0].notes, "");
    tracking.setNotes(AppID{1}, id, "us", std::nullopt);
    EXPECT_EQ(tracking.trackedKeywords(AppID{1}, "us")[0].notes, std::nullopt);
    // Notes for a storefront where the keyword is not tracked are ignored without an error.
    tracking.setNotes(AppID{1}, id, "de", "not tracked there");
}

TEST_F(KeywordTrackingTest, ListsOverAppsAndMarkets) {
    const auto ids = tracking.track(AppID{1}, {"beta", "alpha"}, "us", at("2025-01-01"));
    tracking.track(AppID{2}, {"beta"}, "us", at("2025-01-01"));
    tracking.track(AppID{-4}, {"beta"}, "us", at("2025-01-01"));
    tracking.track(AppID{2}, {"beta"}, "de~ipad", at("2025-01-01"));
    // Three apps track "beta" in "us", yet the pair appears once. Pairs are ordered by term, then
    // by storefront.
    EXPECT_EQ(tracking.distinctKeywordCountryPairs(),
              (std::vector<Pair>{{ids[1], "alpha", "us"}, {ids[0], "beta", "de~ipad"}, {ids[0], "beta", "us"}}));
    EXPECT_EQ(tracking.trackedAppIds(ids[0], "us"), (std::vector{AppID{-4}, AppID{1}, AppID{2}}));
    EXPECT_EQ(tracking.trackedTermSet("us"), (std::set<std::string>{"alpha", "beta"}));
    EXPECT_EQ(tracking.keywordCounts(AppID{2}), (std::map<std::string, std::int64_t>{{"de~ipad", 1}, {"us", 1}}));
    EXPECT_TRUE(tracking.keywordCounts(AppID{77}).empty());
    tracking.untrack(AppID{1}, ids[1], "us");
    // Untracking twice is harmless, and the keyword itself stays stored.
    tracking.untrack(AppID{1}, ids[1], "us");
    EXPECT_EQ(tracking.trackedKeywords(AppID{1}, "us").size(), 1u);
    EXPECT_EQ(keywords.term(ids[1]), "alpha");
}

TEST_F(KeywordTrackingTest, CopyAddsMissingRowsAndMergesTags) {
    const auto ids = tracking.track(AppID{1}, {"a", "b", "c", "d", "e"}, "us", at("2025-01-01"));
    for (const auto id : ids) tracking.setNotes(AppID{1}, id, "us", "source notes");
    // The keyword table holds just the five source terms here, so this tags each of them for app
    // 1.
    run("INSERT INTO tag (id, name, createdAt) VALUES (1, 'red', '2025-01-01');"
        "INSERT INTO keywordTag SELECT 1, id, 'us', 1 FROM keyword");
    tracking.track(AppID{2}, {"a", "b"}, "de", at("2025-01-01"));
    tracking.setNotes(AppID{2}, ids[0], "de", "own notes");

    // Only c, d and e are new to the target, hence 3.
    EXPECT_EQ(tracking.copy(ids, AppID{1}, "us", AppID{2}, "de", true, at("2025-03-01")), 3);
    const auto copied = tracking.trackedKeywords(AppID{2}, "de");
    ASSERT_EQ(copied.size(), 5u);
    EXPECT_EQ(copied[0].notes, "own notes");
    // A row that already exists gains no notes from the source, even when it has none of its own.
    EXPECT_EQ(copied[1].notes, std::nullopt);
    EXPECT_EQ(copied[2].notes, "source notes");
    EXPECT_EQ(copied[2].addedAt, at("2025-03-01"));
    // Tags are merged for all five, including the two rows that were already there.
    EXPECT_EQ(count("SELECT COUNT(*) FROM keywordTag WHERE appId = 2 AND country = 'de'"), 5);

    EXPECT_EQ(tracking.copy(ids, AppID{1}, "us", AppID{1}, "us", true, at("2025-03-01")), 0);
    // Copying nothing still records the storefront for the target app.
    EXPECT_EQ(tracking.copy({}, AppID{1}, "us", AppID{-4}, "fr", false, at("2025-03-01")), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM appCountry WHERE appId = -4 AND country = 'fr'"), 1);
    // With the flag false neither notes nor tags come along.
    EXPECT_EQ(tracking.copy({ids[2]}, AppID{1}, "us", AppID{-4}, "fr", false, at("2025-03-01")), 1);
    EXPECT_EQ(tracking.trackedKeywords(AppID{-4}, "fr")[0].notes, std::nullopt);
    EXPECT_EQ(count("SELECT COUNT(*) FROM keywordTag WHERE appId = -4"), 0);
}

} // namespace
} // namespace kestravo
