/*
 * Exercises the tracking service against a test database with fake lookup, page and clock objects:
 * adding apps, tracking typed terms, importing keyword rows and filling in platforms. Tests seed
 * the fakes or the database, call the service through the fixture's helpers, and then read the
 * outcome back through repositories or raw SQL, so the stored rows are checked along with the
 * return value. The service is built anew for each call, so whatever carries over between two
 * calls lives in the database and the fakes, not in the service.
 */
#include <gtest/gtest.h>

#include "EngineFixture.hpp"
#include "engine/TrackingService.hpp"
#include "sources/SourceError.hpp"
#include "store/TagRepository.hpp"
#include "support/FailureOf.hpp"

using namespace kestravo;
using namespace kestravo::testing;

namespace {

class Tracking : public EngineTest {
protected:
    TrackingService service() const { return TrackingService(db, appLookup, pages, clock); }
    std::vector<std::string> countries(std::int64_t appId) const { return AppRepository(db).countries(AppID{appId}); }
    // Gives the terms in the order the repository returns them, which the expectations below take
    // to be alphabetical, not the order of tracking.
    std::vector<std::string> tracked(std::int64_t appId, const std::string& country) const {
        std::vector<std::string> terms;
        for (const auto& keyword : TrackingRepository(db).trackedKeywords(AppID{appId}, country))
            terms.push_back(keyword.term);
        return terms;
    }
    // Imports for app 1 with "us" as the fallback market. With no target, a row's own store picks
    // its market; with a target, the target wins over the row.
    TrackingService::ImportResult import(const std::vector<CSVKeyword>& rows, std::optional<std::string> target = {},
                                         bool notesAndTags = false, std::int64_t limit = 1000) const {
        return service().importKeywords(rows, AppID{1}, "us", target, notesAndTags, limit);
    }
    static CSVKeyword row(std::string term, std::optional<std::string> store = {}) {
        return CSVKeyword{std::move(term), std::move(store), std::nullopt, {}};
    }
};

} // namespace

TEST_F(Tracking, AReferenceWithoutAnAppIsNotFoundAndWritesNothing) {
    // None of the three yields an app, but they fail at different points. The five-digit number is
    // refused without a lookup, while six-digit ids such as 200001 are accepted as bare numbers by
    // the tests below.
    for (const char* reference : {"photo editor", "12345", "https://apps.apple.com/us/app/x/id999999"}) {
        SCOPED_TRACE(reference);
        EXPECT_EQ(failureOf<SourceError>([&] { service().addApp(reference, "us", true, std::nullopt); }),
                  SourceError::notFound());
    }
    EXPECT_EQ(appLookup->calls(), std::vector<std::string>{"us"}); // only the well-formed link was looked up
    EXPECT_TRUE(pages->calls().empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM app"), 0);
}

// The lookup has no subtitle: the first snapshot takes the page's, or says it was not read.
TEST_F(Tracking, TheFirstSnapshotHoldsTheSubtitleOfTheAppsPage) {
    const struct {
        std::int64_t id;
        // Two levels of optional keep two outcomes apart: an inner empty value is a page that was
        // read and has no subtitle, an outer empty value is a page that could not be read. Both
        // leave the subtitle null, so subtitleRead is the one field that tells them apart.
        std::optional<std::optional<std::string>> page; // none: the page fails
        std::optional<std::string> subtitle;
        bool subtitleRead;
    } cases[] = {
        {200001, std::optional<std::string>("Sketch it"), "Sketch it", true},
        {200002, std::optional<std::string>(), std::nullopt, true},
        {200003, std::nullopt, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        appLookup->add(storeApp(c.id));
        // The third case registers no page, and addApp must still succeed: a failed page costs the
        // subtitle, not the app.
        if (c.page) pages->page(c.id, *c.page);
        EXPECT_EQ(service().addApp(std::to_string(c.id), "de~ipad", false, std::nullopt).subtitle, c.subtitle);
        // The market is "de~ipad", but the page is asked for, and the snapshot found, under the
        // plain storefront "de".
        EXPECT_EQ(pages->calls().back(), std::to_string(c.id) + "@de");
        const auto snapshots = AppRepository(db).metaHistory(AppID{c.id}, "de");
        ASSERT_EQ(snapshots.size(), 1u);
        EXPECT_EQ(snapshots[0].subtitle, c.subtitle);
        EXPECT_EQ(snapshots[0].subtitleRead, c.subtitleRead);
    }
}

TEST_F(Tracking, AddsAnAppInTheChosenMarketWithItsStoredPlatform) {
    // Sets the three possible sources of a platform against each other. The returned platform and
    // the market may differ, because a row that already exists decides the market with its stored
    // platform.
    struct Case {
        std::int64_t id;
        std::optional<StorePlatform> looked;
        std::optional<StorePlatform> given;
        std::optional<StorePlatform> stored; // an existing row's platform
        std::optional<StorePlatform> returned;
        std::string market;
    };
    // Without any platform the market stays "us". A looked-up iPad gives "us~ipad". A given mac
    // beats a looked-up iPhone and gives "us~mac", but in the third case the row already stores
    // iPhone, so the market is plain "us" although mac is returned.
    const std::vector<Case> cases{
        {100001, std::nullopt, std::nullopt, std::nullopt, std::nullopt, "us"},
        {100002, StorePlatform::ipad, std::nullopt, std::nullopt, StorePlatform::ipad, "us~ipad"},
        {100003, StorePlatform::iphone, StorePlatform::mac, StorePlatform::iphone, StorePlatform::mac, "us"},
        {100004, StorePlatform::iphone, StorePlatform::mac, std::nullopt, StorePlatform::mac, "us~mac"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto app = storeApp(c.id);
        app.platform = c.looked;
        appLookup->add(app);
        // The existing row has to be in place before the add, since its platform is what the
        // market is worked out from.
        if (c.stored) {
            auto existing = storeApp(c.id);
            existing.platform = c.stored;
            AppRepository(db).upsert(existing, false, clock->now());
        }
        // "US" is passed in capitals and comes out as "us" in both the market and the lookup. The
        // link names gb so that using its storefront by mistake would show.
        const auto added =
            service().addApp("https://apps.apple.com/gb/app/x/id" + std::to_string(c.id), "US", true, c.given);
        EXPECT_EQ(added.platform, c.returned);
        EXPECT_EQ(countries(c.id), std::vector<std::string>{c.market});
        EXPECT_EQ(appLookup->calls().back(), "us"); // the link's storefront is not used
        EXPECT_EQ(AppRepository(db).metaHistory(AppID{c.id}, c.market).size(), 1u);
    }
    // A second add on the same day keeps one snapshot.
    service().addApp("100001", "us", false, std::nullopt);
    EXPECT_EQ(AppRepository(db).metaHistory(AppID{100001}, "us").size(), 1u);
    EXPECT_EQ(count("SELECT isOwn FROM app WHERE id = 100001"), 1); // own stays own
}

TEST_F(Tracking, TracksTypedTerms) {
    addApp(1);
    // Input made only of separators and blanks has no terms, and then the market is not added to
    // the app either.
    EXPECT_EQ(service().trackTerms(AppID{1}, " , \n ,", "us"), TrackingService::TrackedTerms{});
    EXPECT_TRUE(countries(1).empty());
    // Commas and line breaks both separate terms. "Foo" and "foo" become one lower-case term, and
    // the result keeps the typed order (foo, bar), unlike the stored list, which comes back as
    // bar, foo.
    EXPECT_EQ(service().trackTerms(AppID{1}, "Foo, foo\nBar", "de").terms, (std::vector<std::string>{"foo", "bar"}));
    EXPECT_EQ(tracked(1, "de"), (std::vector<std::string>{"bar", "foo"}));
    EXPECT_EQ(countries(1), std::vector<std::string>{"de"});
}

// The bound that import keeps holds for typed keywords too, and for any other way in.
TEST_F(Tracking, RefusesTermsLongerThanAKeywordMayBe) {
    addApp(1);
    // Exactly at the limit, so it must be accepted; one more character makes it too long.
    const std::string longest(NormalizedTerm::kMaxCharacters, 'x');
    const std::string tooLong = longest + "y";
    // The two overlong terms are different, so both are counted as refused: two kept, two refused.
    // Had they been equal, the count could not show whether duplicates are dropped first.
    EXPECT_EQ(service().trackTerms(AppID{1}, "a," + longest + "," + tooLong + "," + tooLong + "z", "us"),
              (TrackingService::TrackedTerms{{"a", longest}, 2}));
    // When no term survives, the market stays out of the app's countries, just as with empty
    // input.
    EXPECT_EQ(service().trackTerms(AppID{1}, tooLong, "de"), (TrackingService::TrackedTerms{{}, 1}));
    EXPECT_EQ(countries(1), std::vector<std::string>{"us"});
    // Goes around the service to show that the repository applies the bound itself: the long term
    // is dropped without an error and "b" from the same call is kept.
    TrackingRepository(db).track(AppID{1}, {tooLong, "b"}, "us", Date{});
    EXPECT_EQ(tracked(1, "us"), (std::vector<std::string>{"a", "b", longest}));
}

TEST_F(Tracking, ImportCountsDuplicatesPerMarket) {
    addApp(1);
    track(1, {"tracked"});
    // New are "foo" in us and "foo" in de, so 2 are added. The other 4 are "foo ", which equals
    // "Foo" once cleaned, the two rows that clean up to nothing, and "tracked", which is there
    // already. The same term in another market is no duplicate.
    EXPECT_EQ(import({row("Foo"), row("foo "), row("  "), row("\"\""), row("tracked"), row("foo", "de")}),
              (TrackingService::ImportResult{2, 4, {"de", "us"}}));
    EXPECT_EQ(tracked(1, "us"), (std::vector<std::string>{"foo", "tracked"}));

    // A market where everything is tracked already adds nothing and is not reported.
    EXPECT_EQ(import({row("foo", "de")}), (TrackingService::ImportResult{0, 1, {}}));
    EXPECT_EQ(import({}), (TrackingService::ImportResult{}));
}

TEST_F(Tracking, ImportTargetsFollowTheAppsPlatformAndTheCatalog) {
    // With an iPad app, "gb" becomes gb~ipad, "AT" becomes at~ipad, and row "d", which names no
    // store, goes to us~ipad. The unknown "xx" goes to plain "us", so both us markets appear in
    // the result.
    auto ipadApp = storeApp(1);
    ipadApp.platform = StorePlatform::ipad;
    AppRepository(db).upsert(ipadApp, true, clock->now());
    // A known storefront takes the app's platform; an unknown one falls back to the fallback
    // market as it stands.
    EXPECT_EQ(import({row("a", "gb"), row("b", "xx"), row("c", "AT"), row("d")}),
              (TrackingService::ImportResult{4, 0, {"at~ipad", "gb~ipad", "us", "us~ipad"}}));
    // The target replaces the row's own "gb", and its "~mac" gives way to the app's platform, so
    // the row lands in de~ipad.
    EXPECT_EQ(import({row("e", "gb")}, "de~mac"), (TrackingService::ImportResult{1, 0, {"de~ipad"}}));
    EXPECT_EQ(countries(1), (std::vector<std::string>{"at~ipad", "de~ipad", "gb~ipad", "us", "us~ipad"}));
}

TEST_F(Tracking, ImportStopsAtTheRowLimit) {
    addApp(1);
    std::vector<CSVKeyword> rows;
    for (int i = 0; i < 1200; ++i) rows.push_back(row("term " + std::to_string(i)));
    // The 200 rows past the limit are not processed at all: they are missing from the second
    // number too, which stays 0.
    EXPECT_EQ(import(rows, std::nullopt, false, 1000), (TrackingService::ImportResult{1000, 0, {"us"}}));
}

TEST_F(Tracking, ImportKeepsNotesAndTagsOnlyWhenAsked) {
    addApp(1);
    // The blank tag beside "Hot" must be dropped, and "Hot" on both rows must end as one tag with
    // two links. The rows go to de first and then to us, so the second import meets no keyword
    // that is already tracked there.
    const std::vector<CSVKeyword> rows{{"foo", std::nullopt, "my note", {"Hot", "  "}},
                                       {"bar", std::nullopt, std::nullopt, {"Hot"}}};
    import(rows, "de", false);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tracked WHERE notes IS NOT NULL"), 0);
    EXPECT_TRUE(TagRepository(db).allTags().empty());
    import(rows, "us", true);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tracked WHERE notes = 'my note' AND country = 'us'"), 1);
    EXPECT_EQ(TagRepository(db).allTags(), std::vector<std::string>{"Hot"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM keywordTag"), 2);
}

TEST_F(Tracking, AFailingMarketKeepsNothingOfItsOwnAndTheMarketsBeforeIt) {
    addApp(1);
    // Makes the us import fail late, at its tag, after the keyword has been written, so that only
    // a rollback can remove the keyword. A temporary trigger belongs to the connection that
    // created it, so the import has to write through that same connection for it to fire.
    db.write([](sql::Connection& c) {
        c.execute(
            "CREATE TEMP TRIGGER failUnitedStates BEFORE INSERT ON keywordTag WHEN NEW.country = 'us' "
            "BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
    });
    // The de market is written before us, so its write is already committed when us fails. The
    // error still reaches the caller.
    const std::vector<CSVKeyword> rows{{"foo", "de", "note", {"Hot"}}, {"bar", "us", "note", {"Hot"}}};
    EXPECT_THROW(import(rows, std::nullopt, true), sql::DatabaseError);
    EXPECT_EQ(tracked(1, "de"), std::vector<std::string>{"foo"});
    EXPECT_TRUE(tracked(1, "us").empty()) << "its keyword, notes and tags went in one write";
    EXPECT_EQ(countries(1), std::vector<std::string>{"de"});
}

TEST_F(Tracking, BackfillsMissingPlatformsFromTheUSStore) {
    EXPECT_EQ(service().backfillPlatforms(), 0);
    EXPECT_TRUE(appLookup->calls().empty());

    // Three apps without a platform: app 2 is marked as own, and app 3 is left unknown to the
    // lookup below.
    for (const std::int64_t id : {1, 2, 3}) addApp(id, id == 2);
    for (const std::int64_t id : {1, 2}) {
        auto app = storeApp(id);
        app.platform = StorePlatform::ipad;
        appLookup->add(app);
    }
    // A market stored before the platform was known. The backfill must rewrite it, so "de" becomes
    // "de~ipad".
    AppRepository(db).addCountry(AppID{2}, "de");
    EXPECT_EQ(service().backfillPlatforms(), 2);
    // The three apps are asked for in a single lookup, and in the us store even though app 2 is
    // tracked in de.
    EXPECT_EQ(appLookup->calls(), std::vector<std::string>{"us"});
    EXPECT_EQ(AppRepository(db).platform(AppID{2}), StorePlatform::ipad);
    EXPECT_EQ(countries(2), std::vector<std::string>{"de~ipad"});
    EXPECT_EQ(count("SELECT isOwn FROM app WHERE id = 2"), 1);
    // An app the lookup does not return keeps its unknown platform, so it is still listed for a
    // later backfill.
    EXPECT_EQ(AppRepository(db).appsWithUnknownPlatform(), std::vector<AppID>{AppID{3}});
}
