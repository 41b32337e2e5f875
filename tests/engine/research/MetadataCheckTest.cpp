// The metadata check over the fake store: changes against the latest snapshot, the page limit,
// and faults of the lookup and of single pages.

#include <gtest/gtest.h>

#include <map>

#include "ResearchStore.hpp"
#include "engine/research/CompetitorService.hpp"

using namespace kestravo;
using namespace kestravo::testing;

namespace kestravo {
// GoogleTest finds this printer by argument-dependent lookup, so it must live in the namespace of
// MetadataChange. A missing value prints as "(none)" to keep it apart from an empty text.
void PrintTo(const MetadataChange& change, std::ostream* out) {
    *out << change.appId.rawValue << " " << change.date << " " << toString(change.field) << ": "
         << change.oldValue.value_or("(none)") << " -> " << change.newValue.value_or("(none)");
}
}

namespace {

constexpr std::int64_t kAlpha = 1001;
constexpr std::int64_t kBeta = 2001;
using Field = MetadataChange::Field;
using Changes = std::vector<MetadataChange>;

class MetadataCheck : public ResearchStoreTest {
protected:
    // The database and the fake store start with the same names, so a title change appears only
    // where a test alters one side.
    MetadataCheck() {
        addApp(kAlpha, "Alpha Cam", "Alpha Inc");
        addApp(kBeta, "Beta Notes", "Beta Inc");
        storeName(kAlpha, "Alpha Cam");
        storeName(kBeta, "Beta Notes");
    }

    // The default of 25 pages is above the number of apps in any test here, so the limit matters
    // only where a test passes 1.
    Changes check(std::int64_t pageLimit = 25) const { return engine.competitors().refreshMetadata("us", pageLimit); }
    // Stamps the change with the current test day, so the expected value has to be built after
    // nextDay().
    MetadataChange change(std::int64_t app, Field field, std::optional<std::string> from,
                          std::optional<std::string> to) const {
        return {AppID{app}, "us", today(), field, std::move(from), std::move(to)};
    }
    // Title and subtitle of the app's latest snapshot, and its day.
    std::tuple<std::optional<std::string>, std::optional<std::string>, std::string> latest(std::int64_t app) const {
        const auto history = AppRepository(db).metaHistory(AppID{app}, "us");
        // An app without snapshots gives two missing texts and an empty day instead of a failed
        // access to back().
        if (history.empty()) return {};
        return {history.back().title, history.back().subtitle, history.back().date};
    }
    // 86,400 seconds make one day. Snapshots are dated by day, so the next check writes under a
    // new date.
    void nextDay() { harness.clock->advance(86'400); }
};

// With no apps the check returns before it contacts the store, so not even an empty lookup is
// sent.
TEST_F(MetadataCheck, NoStoredAppsAskNothing) {
    AppRepository(db).removeApp(AppID{kAlpha});
    AppRepository(db).removeApp(AppID{kBeta});
    EXPECT_TRUE(check().empty());
    EXPECT_TRUE(store().received().empty());
}

TEST_F(MetadataCheck, TheFirstRunRecordsAndLaterRunsReportWhatChanged) {
    appPage(kAlpha, "Alpha Cam", "Shoot it");
    appPage(kBeta, "Beta Notes", std::nullopt);
    // There is no earlier snapshot to compare with, so the first run only records what it read.
    EXPECT_TRUE(check().empty());
    EXPECT_EQ(latest(kAlpha),
              std::tuple(std::optional<std::string>("Alpha Cam"), std::optional<std::string>("Shoot it"), today()));

    nextDay();
    storeName(kAlpha, "Alpha Camera");
    appPage(kAlpha, "Alpha Camera", std::nullopt);
    // A subtitle gone from a page that was read is a real removal. Within one app the title change
    // comes before the subtitle change.
    EXPECT_EQ(check(), (Changes{change(kAlpha, Field::title, "Alpha Cam", "Alpha Camera"),
                                change(kAlpha, Field::subtitle, "Shoot it", std::nullopt)}));
    // The run before it already updated the day's snapshot, so the comparison is with the newest
    // state and the same change is not reported twice.
    EXPECT_TRUE(check().empty()) << "a second run the same day";

    // Beta's page had no subtitle: one added is a change.
    nextDay();
    appPage(kBeta, "Beta Notes", "Write fast");
    EXPECT_EQ(check(), (Changes{change(kBeta, Field::subtitle, std::nullopt, "Write fast")}));
    // Four checks make four lookups, each asking for both apps in a single request.
    EXPECT_EQ(asked("/lookup", "id"), (std::vector<std::string>(4, "1001,2001")));
}

// Adding an app reads its page for the first snapshot; when that read fails, the first check
// learns the subtitle without calling it a change. Real changes still show the day after.
TEST_F(MetadataCheck, AnAppJustAddedShowsNoChangeThatDidNotHappen) {
    constexpr std::int64_t kRead = 300'001;
    constexpr std::int64_t kUnread = 300'002;
    storeName(kRead, "Gamma Draw");
    storeName(kUnread, "Delta Plan");
    appPage(kRead, "Gamma Draw", "Sketch it");
    // The page must fail before the app is added, because adding reads it at once and a success
    // would record the subtitle.
    appPageFault(kUnread, FakeAnswer::failure(500, "down"));
    engine.trackingService().addApp(std::to_string(kRead), "us", false, std::nullopt);
    engine.trackingService().addApp(std::to_string(kUnread), "us", false, std::nullopt);
    EXPECT_EQ(std::get<1>(latest(kRead)), "Sketch it");

    appPage(kAlpha, "Alpha Cam", std::nullopt);
    appPage(kBeta, "Beta Notes", std::nullopt);
    appPage(kUnread, "Delta Plan", "Plan it");
    // The subtitle of the unread app goes from unknown to "Plan it" and is learned silently,
    // though it is stored as the next line shows.
    EXPECT_EQ(check(), Changes{});
    EXPECT_EQ(std::get<1>(latest(kUnread)), "Plan it");

    nextDay();
    appPage(kRead, "Gamma Draw", "Sketch more");
    appPage(kUnread, "Delta Plan", std::nullopt);
    // Both are changes now, since each snapshot knows its subtitle. Delta Plan comes before Gamma
    // Draw although its id is higher, so the expected order is not that of the ids.
    EXPECT_EQ(check(), (Changes{change(kUnread, Field::subtitle, "Plan it", std::nullopt),
                                change(kRead, Field::subtitle, "Sketch it", "Sketch more")}));
}

// A subtitle added is a change, also against a first snapshot whose page was read and had none
// (an app added, or seen first by a check); only a snapshot taken without its page read could not
// know the subtitle, and learns it. A check whose page fails keeps what the snapshot knew.
TEST_F(MetadataCheck, ASubtitleAddedIsAChangeUnlessTheSnapshotCouldNotKnowIt) {
    constexpr std::int64_t kAddedRead = 300'001;
    constexpr std::int64_t kAddedUnread = 300'002;
    const std::map<std::int64_t, std::string> names{
        {kAlpha, "Alpha Cam"}, {kBeta, "Beta Notes"}, {kAddedRead, "Gamma Draw"}, {kAddedUnread, "Delta Plan"}};
    storeName(kAddedRead, "Gamma Draw");
    storeName(kAddedUnread, "Delta Plan");
    appPage(kAddedRead, "Gamma Draw", std::nullopt);
    appPageFault(kAddedUnread, FakeAnswer::failure(500, "down"));
    engine.trackingService().addApp(std::to_string(kAddedRead), "us", false, std::nullopt);
    engine.trackingService().addApp(std::to_string(kAddedUnread), "us", false, std::nullopt);
    // Alpha's first check cannot read the page while Beta's reads one without a subtitle. Both
    // snapshots lack a subtitle, but only Beta's is known to have none.
    appPageFault(kAlpha, FakeAnswer::failure(500, "down"));
    appPage(kBeta, "Beta Notes", std::nullopt);
    EXPECT_TRUE(check().empty());

    // The day after the add, against its own snapshot alone.
    nextDay();
    // Every page is made to fail first and one is then set to answer; in the reverse order the
    // loop would overwrite that answer.
    for (const auto& [id, name] : names) appPageFault(id, FakeAnswer::failure(500, "down"));
    appPage(kAddedRead, "Gamma Draw", "New line");
    EXPECT_EQ(check(), (Changes{change(kAddedRead, Field::subtitle, std::nullopt, "New line")}));

    nextDay();
    for (const auto& [id, name] : names) appPage(id, name, "New line");
    // Only Beta changes. Its knowledge of having no subtitle survived the failed page of the day
    // before, Alpha and Delta Plan learn theirs for the first time, and Gamma Draw already had
    // this text.
    EXPECT_EQ(check(), (Changes{change(kBeta, Field::subtitle, std::nullopt, "New line")}));
    for (const auto& [id, name] : names) EXPECT_EQ(std::get<1>(latest(id)), "New line") << id;
}

TEST_F(MetadataCheck, TextsCompareAsUnicodeAndAMissingTitleIsAChange) {
    // An "e" followed by a combining accent and the single letter "é" differ in bytes but are
    // canonically equal, so Alpha must show no change.
    snapshot(kAlpha, "Cafe\u0301 Cam", "Shoot it", "2024-03-01");
    snapshot(kBeta, std::nullopt, std::nullopt, "2024-03-01");
    storeName(kAlpha, "Caf\u00e9 Cam");
    appPage(kAlpha, "Caf\u00e9 Cam", "Shoot it");
    appPage(kBeta, "Beta Notes", std::nullopt);
    // A missing title counts as a change where a missing subtitle might not: Beta's old snapshot
    // has no title, and the lookup now gives one.
    EXPECT_EQ(check(), (Changes{change(kBeta, Field::title, std::nullopt, "Beta Notes")}));
}

TEST_F(MetadataCheck, PagesPastTheLimitKeepTheirSubtitle) {
    snapshot(kAlpha, "Alpha Cam", "Shoot it", "2024-03-01");
    snapshot(kBeta, "Beta Notes", "Write fast", "2024-03-01");
    appPage(kAlpha, "Alpha Cam", "Shoot more");
    appPage(kBeta, "Beta Notes", std::nullopt);
    // The one page allowed goes to Alpha. Beta's page would show its subtitle removed, but it is
    // never requested, so nothing is reported.
    EXPECT_EQ(check(1), (Changes{change(kAlpha, Field::subtitle, "Shoot it", "Shoot more")}));
    EXPECT_TRUE(store().received("/us/app/id2001").empty());
    // The old subtitle is carried into today's snapshot; leaving it empty would make a later check
    // report a change that never happened.
    EXPECT_EQ(latest(kBeta),
              std::tuple(std::optional<std::string>("Beta Notes"), std::optional<std::string>("Write fast"), today()));
}

// Repeats the test below for each kind of store fault, used for the lookup and for a page alike.
class MetadataCheckFault : public MetadataCheck, public ::testing::WithParamInterface<StoreFault> {};

// A title the store did not give is not compared with an older stored name, and a subtitle
// whose page failed is neither reported removed nor lost.
TEST_P(MetadataCheckFault, WhatTheStoreDidNotAnswerIsNeitherComparedNorLost) {
    // The snapshot says "Alpha Camera" while the stored app is named "Alpha Cam". Falling back on
    // the stored name when the lookup fails would report a false title change.
    snapshot(kAlpha, "Alpha Camera", "Shoot it", "2024-03-01");
    snapshot(kBeta, "Beta Notes", "Old", "2024-03-01");
    lookupFault(GetParam().answer);
    appPageFault(kAlpha, GetParam().answer);
    appPage(kBeta, "Beta Notes", "New");

    // Alpha's page fails and Beta's is still read under a limit of 1, so a failed page does not
    // use up the limit.
    EXPECT_EQ(check(1), (Changes{change(kBeta, Field::subtitle, "Old", "New")}));
    EXPECT_EQ(latest(kAlpha),
              std::tuple(std::optional<std::string>("Alpha Camera"), std::optional<std::string>("Shoot it"), today()));
    EXPECT_EQ(latest(kBeta),
              std::tuple(std::optional<std::string>("Beta Notes"), std::optional<std::string>("New"), today()));
}

INSTANTIATE_TEST_SUITE_P(Faults, MetadataCheckFault, ::testing::ValuesIn(storeFaults()), faultName);

TEST_F(MetadataCheck, AnAppTheLookupLeavesOutKeepsItsLastTitle) {
    // The temporary app exists only in the database, so the lookup answers without it while the
    // other two apps are found.
    const auto temporary = AppRepository(db).createTemporaryApp(StorePlatform::iphone, "us", harness.clock->now());
    notInLookup(temporary.id.rawValue);
    appPage(kAlpha, "Alpha Cam", std::nullopt);
    appPage(kBeta, "Beta Notes", std::nullopt);
    EXPECT_TRUE(check().empty());
    const auto [firstTitle, firstSubtitle, firstDay] = latest(temporary.id.rawValue);
    EXPECT_EQ(firstTitle, temporary.name);

    nextDay();
    // The new name is local and did not come from the store, so it is no title change: today's
    // snapshot repeats the first title.
    AppRepository(db).rename(temporary.id, "Renamed Research");
    EXPECT_TRUE(check().empty());
    EXPECT_EQ(latest(temporary.id.rawValue), std::tuple(firstTitle, firstSubtitle, today()));
}

TEST_F(MetadataCheck, AnUnreadableAppTableFailsTheRun) {
    // Renaming the table makes reading the stored apps fail. Such an error reaches the caller,
    // whereas faults of the store are absorbed app by app.
    db.write([](sql::Connection& c) { c.executeScript("ALTER TABLE app RENAME TO appGone"); });
    EXPECT_THROW(check(), std::exception);
}

}

namespace {

// Equality and hash must agree on canonically equal texts; otherwise a hash set could hold the
// same change twice.
TEST(MetadataChange, CanonicallyEqualChangesAreEqualAndHashAlike) {
    const MetadataChange composed{AppID{1}, "us", "2024-03-07", Field::title, "Caf\u00e9", std::nullopt};
    const MetadataChange decomposed{AppID{1}, "us", "2024-03-07", Field::title, "Cafe\u0301", std::nullopt};
    EXPECT_EQ(composed, decomposed);
    EXPECT_EQ(std::hash<MetadataChange>{}(composed), std::hash<MetadataChange>{}(decomposed));
    // The field takes part in the comparison: the same text as a subtitle is a different change
    // from the title.
    EXPECT_NE(composed, (MetadataChange{AppID{1}, "us", "2024-03-07", Field::subtitle, "Caf\u00e9", std::nullopt}));
    EXPECT_EQ(fromString<Field>("subtitle"), Field::subtitle);
    // An unknown field name gives an empty result, so a caller has to check it before use.
    EXPECT_FALSE(fromString<Field>("name"));
}

}
