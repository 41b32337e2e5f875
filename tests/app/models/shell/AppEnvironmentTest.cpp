/*
 * Drives a whole application environment built by a test harness: what it restores from the
 * settings, what it writes back and announces through signals, and in which order its background
 * work starts and stops. Tests that need stored state put it into the harness's database and
 * settings before calling make(), because the selection is restored while the environment is
 * built. Loading, refreshing and the writes to the settings end some time after the call that
 * caused them, so those results are polled with waitUntil, while getters and applyProgress are
 * checked straight after the call. The static helpers that parse an app id, find an app and open
 * the database are tested directly.
 */
#include "app/shell/AppEnvironment.hpp"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>

#include "app/AppEnvironmentHarness.hpp"
#include "app/appleads/AppleAdsSettingsViewModel.hpp"
#include "app/keywords/DiscoveryViewModel.hpp"
#include "app/keywords/KeywordsViewModel.hpp"
#include "app/library/SidebarViewModel.hpp"
#include "app/optimizer/OptimizerViewModel.hpp"
#include "app/research/ApplePopularityHistoryModel.hpp"
#include "models/DayKey.hpp"
#include "store/CorpusRepository.hpp"
#include "store/KeywordRepository.hpp"
#include "store/ScoreRepository.hpp"
#include "store/SearchReadRepository.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

class AppEnvironmentTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so rows and settings written by one test are
    // not there for the next. As a fixture member the harness also outlives the environment that a
    // test holds in a local variable, which works on the harness's database and settings.
    testing::AppEnvironmentHarness harness;
};

TEST_F(AppEnvironmentTest, StartsWithTheDocumentedValues) {
    const auto env = harness.make();
    EXPECT_EQ(env->selectedAppID(), std::nullopt);
    EXPECT_EQ(env->selectedCountry(), "us");
    EXPECT_EQ(env->selectedKeywordId(), std::nullopt);
    EXPECT_EQ(env->selectedPlatform(), StorePlatform::iphone);
    EXPECT_TRUE(env->showingInspector());
    EXPECT_FALSE(env->showingAddApp());
    EXPECT_FALSE(env->showingAppSearch());
    EXPECT_FALSE(env->showingStorePicker());
    EXPECT_EQ(env->trendDays(), 30);
    // RefreshProgress{} is the idle value. No pass has ended yet, so there is neither an end time
    // nor a banner.
    EXPECT_EQ(env->refreshProgress(), RefreshProgress{});
    EXPECT_EQ(env->lastRefreshAt(), std::nullopt);
    EXPECT_EQ(env->refreshBanner(), std::nullopt);
}

TEST_F(AppEnvironmentTest, ApplesWeeklyPopularityFollowsConnectingAndDisconnectingAppleAds) {
    const auto env = harness.make();
    ApplePopularityHistoryModel& history = env->applePopularity();
    // The saved week gives the history a point to show, but points alone do not make
    // hasAppleData() true.
    CorpusRepository(harness.database).saveHistory({{"photo", "2025-10-12", 40}}, "us");
    history.show("photo", "us");
    // Waiting for the points first makes sure the history has been read, so the false answer below
    // is a result and not just a load still under way.
    ASSERT_TRUE(testing::waitUntil([&] { return !history.points().empty(); }));
    ASSERT_FALSE(history.hasAppleData());

    AppleAdsSettingsViewModel& settings = env->appleAdsSettings();
    settings.setClientId("SEARCHADS.client");
    settings.setTeamId("SEARCHADS.team");
    settings.setKeyId("key");
    settings.generateKey();
    settings.setSelectedAccountId("777");
    settings.save();
    // show() is not called again after the save, so the change has to reach the history from the
    // settings model by way of the environment.
    EXPECT_TRUE(testing::waitUntil([&] { return history.hasAppleData(); })) << "without another selection";
    settings.disconnect();
    EXPECT_TRUE(testing::waitUntil([&] { return !history.hasAppleData(); }));
}

TEST_F(AppEnvironmentTest, StartUpReadsTheKeywordRowsFirstAndTheRestWhenTheyAreNeeded) {
    // App 1 tracks one keyword, whose stored score is of an older formula, and ranks for another.
    const auto container = harness.container();
    const Date now = harness.net.clock->now();
    StoreApp app;
    app.id = AppID{1};
    app.name = "Lumo";
    container.apps().upsert(app, true, now);
    const auto tracked = container.tracking().track(app.id, {"photo editor"}, "us", now).at(0);
    const auto untracked = KeywordRepository(harness.database).findOrCreate("photo filter", now);
    const SearchReadRepository reads(harness.database);
    // Both searches list app 9 before app 1, so the app ranks second for each term. It tracks only
    // "photo editor", which leaves "photo filter" as the single suggestion expected from discovery
    // further down.
    for (const auto& [term, id] : {std::pair{"photo editor", tracked}, {"photo filter", untracked}}) {
        reads.upsert(RankedSearch(term, "us", now, {AppID{9}, app.id}, {}, 2, SearchSource::itunes), id);
    }
    // Keyword, country and day are the same ones used in the lookup below, so that wait ends once
    // the score of this very day carries the current formula version.
    KeywordScore outdated;
    outdated.keywordId = tracked;
    outdated.country = "us";
    outdated.day = DayKey::from(now);
    outdated.formulaVersion = "an older formula";
    ScoreRepository(harness.database).upsert(outdated);
    // Written before make(), so the app is already selected when the keyword table asks for its
    // rows.
    harness.defaults.writeAtStartUp({{AppEnvironment::kSelectedAppKey, QStringLiteral("1")}});

    const auto env = harness.make();
    // The baseline for the check after the start. Jobs from construction may still be running, so
    // the later count is compared with this number and not with zero.
    const auto jobsBefore = env->jobs().unfinished();
    env->startBackgroundWork();
    // Before the keyword table's rows, nothing else reads, the refresh loop included.
    ASSERT_FALSE(env->keywords().isLoaded());
    // Events are not processed between the start and these checks, so they see the state that
    // startBackgroundWork() leaves when it returns.
    EXPECT_FALSE(env->scheduler().isStarted());
    EXPECT_FALSE(env->discovery().isReading());
    EXPECT_FALSE(env->optimizer().isObservingRows());
    // A job started with the environment may have finished meanwhile; the maintenance's two add to it.
    EXPECT_LE(env->jobs().unfinished(), jobsBefore) << "the maintenance waits for the rows";

    ASSERT_TRUE(testing::waitUntil([&] { return env->keywords().isLoaded(); }));
    // Then the suggestions, the loop and the maintenance; the optimizer only once its screen watches.
    EXPECT_TRUE(testing::waitUntil([&] { return env->scheduler().isStarted(); }));
    EXPECT_TRUE(testing::waitUntil([&] { return env->discovery().found().size() == 1; }));
    // The maintenance scores the outdated keyword again. Comparing with the scoring service's own
    // version, not a literal, keeps the test valid when the formula changes.
    EXPECT_TRUE(testing::waitUntil([&] {
        const auto score = container.scores().score(tracked, "us", DayKey::from(now));
        return score && score->formulaVersion == container.scoring().formulaVersion();
    }));
    bool listed = false;
    env->sidebar().load([&] { listed = true; });
    // Both conditions are needed: with the lists read and an app selected, the missing watch is
    // the only thing left that keeps the optimizer from observing rows, which is what the next
    // check is about.
    ASSERT_TRUE(testing::waitUntil([&] { return listed && env->optimizer().selectedApp(); }));
    EXPECT_FALSE(env->optimizer().isObservingRows());
    env->optimizer().watch(true);
    EXPECT_TRUE(testing::waitUntil([&] { return env->optimizer().candidates().size() == 1; }));
    env->optimizer().watch(false);
}

TEST(AppEnvironmentStoredAppTest, ReadsOnlyASignedDecimalInRange) {
    // The largest accepted value is INT64_MAX, and the case after it is one higher, so an overflow
    // gives no app instead of a wrapped id. A sign is allowed, but a leading space, trailing
    // letters, an empty text and a lone sign are refused.
    const std::vector<std::pair<QString, std::optional<std::int64_t>>> cases{
        {QStringLiteral("-3"), -3},
        {QStringLiteral("+42"), 42},
        {QStringLiteral("284882215"), 284882215},
        {QStringLiteral("9223372036854775807"), INT64_MAX},
        {QStringLiteral("9223372036854775808"), std::nullopt},
        {QStringLiteral("12a"), std::nullopt},
        {QStringLiteral(" 12"), std::nullopt},
        {QStringLiteral(""), std::nullopt},
        {QStringLiteral("-"), std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        const auto parsed = AppEnvironment::parseStoredAppID(text);
        // The id is unwrapped to its raw number so that both sides are optional integers. The text
        // is added to the message because one loop covers all cases.
        EXPECT_EQ(parsed ? std::optional(parsed->rawValue) : std::nullopt, expected) << text.toStdString();
    }
}

TEST_F(AppEnvironmentTest, RestoresTheSelectionAndReducesAMarketKeyToItsCountry) {
    harness.defaults.writeAtStartUp({{AppEnvironment::kSelectedAppKey, QStringLiteral("-3")},
                            {AppEnvironment::kSelectedCountryKey, QStringLiteral("GB~ipad")}});
    const auto env = harness.make();
    // A negative id is restored like any other, so code that reads the selection must not take a
    // value below zero to mean that no app is selected.
    EXPECT_EQ(env->selectedAppID(), AppID{-3});
    // The stored GB~ipad loses everything from the tilde on and is put in lower case, which leaves
    // gb.
    EXPECT_EQ(env->selectedCountry(), "gb");
}

TEST_F(AppEnvironmentTest, SelectingStoresBothKeysEveryTimeButNotifiesOnlyOnAChange) {
    const auto env = harness.make();
    QSignalSpy appChanged(env.get(), &AppEnvironment::selectedAppIDChanged);
    QSignalSpy countryChanged(env.get(), &AppEnvironment::selectedCountryChanged);
    const auto stored = [&](const QString& key) { return harness.defaults.string(key); };

    env->setSelectedAppID(AppID{7});
    // The write reaches the settings after the setter has returned, so it is polled. The
    // storefront is then read without a wait, which expects it to be stored no later than the app.
    EXPECT_TRUE(testing::waitUntil([&] { return stored(AppEnvironment::kSelectedAppKey) == QStringLiteral("7"); }));
    EXPECT_EQ(stored(AppEnvironment::kSelectedCountryKey), QStringLiteral("us"));

    // Removing the storefront behind the environment's back makes a second write visible. The
    // app's value would still be 7 either way and could not show whether anything was written.
    harness.defaults.writeAtStartUp({{AppEnvironment::kSelectedCountryKey, std::nullopt}});
    env->setSelectedAppID(AppID{7}); // the same app again: written, not announced
    EXPECT_TRUE(testing::waitUntil([&] { return stored(AppEnvironment::kSelectedCountryKey) == QStringLiteral("us"); }));
    EXPECT_EQ(appChanged.count(), 1);

    env->setSelectedCountry("de");
    env->setSelectedCountry("de");
    EXPECT_EQ(countryChanged.count(), 1);

    env->setSelectedAppID(std::nullopt); // clearing removes the app and keeps the storefront
    EXPECT_TRUE(testing::waitUntil([&] { return !harness.defaults.contains(AppEnvironment::kSelectedAppKey); }));
    EXPECT_EQ(stored(AppEnvironment::kSelectedCountryKey), QStringLiteral("de"));
    // One signal for selecting app 7 and one for clearing it; the repeated selection in between
    // adds none.
    EXPECT_EQ(appChanged.count(), 2);
}

TEST_F(AppEnvironmentTest, FlagsAndValuesNotifyOnlyWhenTheyChange) {
    const auto env = harness.make();
    QSignalSpy inspector(env.get(), &AppEnvironment::showingInspectorChanged);
    QSignalSpy keyword(env.get(), &AppEnvironment::selectedKeywordIdChanged);
    QSignalSpy trend(env.get(), &AppEnvironment::trendDaysChanged);
    QSignalSpy addApp(env.get(), &AppEnvironment::showingAddAppChanged);

    // These four calls pass the values the environment starts with, so none may notify. A count
    // cannot be negative, so a sum of zero means that each of them is zero.
    env->setShowingInspector(true);
    env->setSelectedKeywordId(std::nullopt);
    env->setTrendDays(30);
    env->setShowingAddApp(false);
    EXPECT_EQ(inspector.count() + keyword.count() + trend.count() + addApp.count(), 0);

    env->setShowingInspector(false);
    env->setSelectedKeywordId(5);
    // The same keyword again, so its count below stays at one although the setter ran twice with a
    // value.
    env->setSelectedKeywordId(5);
    env->setTrendDays(7);
    env->setShowingAddApp(true);
    EXPECT_EQ(inspector.count(), 1);
    EXPECT_EQ(keyword.count(), 1);
    EXPECT_EQ(trend.count(), 1);
    EXPECT_EQ(addApp.count(), 1);
}

TEST(AppEnvironmentFindAppTest, OwnAppsComeFirst) {
    StoreApp own;
    own.id = AppID{1};
    own.platform = StorePlatform::ipad;
    // Both entries have id 1 and differ only in their platform, so the platform tells from which
    // list the result was taken.
    StoreApp competitor = own;
    competitor.platform = StorePlatform::mac;

    EXPECT_EQ(AppEnvironment::findApp(AppID{1}, {own}, {competitor}), own);
    EXPECT_EQ(AppEnvironment::findApp(AppID{1}, {}, {competitor}), competitor);
    EXPECT_EQ(AppEnvironment::findApp(AppID{3}, {own}, {competitor}), std::nullopt);
    // Without an id there is no result, even though the list holds an app.
    EXPECT_EQ(AppEnvironment::findApp(std::nullopt, {own}, {}), std::nullopt);
}

TEST_F(AppEnvironmentTest, TheEndOfAPassRecordsItsTimeAndTheBanner) {
    const auto env = harness.make();
    QSignalSpy progressChanged(env.get(), &AppEnvironment::refreshProgressChanged);
    QSignalSpy bannerChanged(env.get(), &AppEnvironment::refreshBannerChanged);
    // The third number is the count of failed keywords, as the banners below show, and the last
    // value tells whether a pass is running.
    const RefreshProgress running{3, 1, 0, std::string("photo"), true};

    env->applyProgress({0, 0, 0, std::nullopt, false}); // an end never seen running changes nothing else
    EXPECT_EQ(env->lastRefreshAt(), std::nullopt);

    env->applyProgress(running);
    env->applyProgress(running); // the same value twice: one change
    // One change in all, so the idle value passed in before the pass was not announced either.
    EXPECT_EQ(progressChanged.count(), 1);
    EXPECT_EQ(env->lastRefreshAt(), std::nullopt);

    // The step from running to not running is what counts as the end of a pass. Its time comes
    // from the harness's clock, so it can be compared exactly.
    env->applyProgress({3, 2, 1, std::nullopt, false});
    EXPECT_EQ(env->lastRefreshAt(), harness.net.clock->now());
    EXPECT_EQ(env->refreshBanner(), "1 keyword failed to update \u2014 rankings may be stale.");

    // Each further end needs a running value before it, since an end without one records nothing.
    env->applyProgress(running);
    env->applyProgress({3, 1, 2, std::nullopt, false});
    EXPECT_EQ(env->refreshBanner(), "2 keywords failed to update \u2014 rankings may be stale.");

    env->applyProgress(running);
    env->applyProgress({0, 0, 0, std::nullopt, false}); // a pass without failures clears it
    EXPECT_EQ(env->refreshBanner(), std::nullopt);
    // The three changes are the text for one failure, the text for two and the clearing. The start
    // of a pass leaves the old banner in place; if it cleared it, the count would be higher.
    EXPECT_EQ(bannerChanged.count(), 3);
}

TEST_F(AppEnvironmentTest, TheStartedLoopReportsItsFirstPassAndStopsBeforeTheDatabaseCloses) {
    // Not const, because the test destroys the environment itself with reset() while the harness
    // and its database still exist.
    auto env = harness.make();
    env->startBackgroundWork();
    env->startBackgroundWork(); // a second start changes nothing
    // Nothing is tracked, yet the pass reports that it ran and ended.
    ASSERT_TRUE(testing::waitUntil([&] { return env->lastRefreshAt().has_value(); }));
    // The time is recorded when a pass ends, so once it is there the progress must no longer say
    // that one is running.
    EXPECT_FALSE(env->refreshProgress().isRunning);
    env->stopBackgroundWork();
    EXPECT_FALSE(env->isBackgroundWorkStarted());
    env.reset(); // joins the loop and every job
}

TEST_F(AppEnvironmentTest, AStopBeforeTheRowsAreShownKeepsTheLoopFromStartingWhenTheyAre) {
    harness.defaults.writeAtStartUp({{AppEnvironment::kSelectedAppKey, QStringLiteral("1")}});
    auto env = harness.make();
    env->startBackgroundWork();
    // Comes before any event is processed, so the rows have not been reported yet. The stop does
    // not cancel their loading, and the wait that follows still succeeds.
    env->stopBackgroundWork();
    ASSERT_TRUE(testing::waitUntil([&] { return env->keywords().isLoaded(); }));
    // The rows may count as loaded before everything that reacts to them has run. Handling the
    // queued events gives a loop that starts by mistake the chance to show up.
    testing::drainEvents();
    EXPECT_FALSE(env->scheduler().isStarted());
}

TEST_F(AppEnvironmentTest, AnUnusableDatabaseFileFallsBackToMemoryWithTheReason) {
    const QString blocker = harness.folder.filePath(QStringLiteral("not-a-folder"));
    // A plain file now stands where the path needs a folder, so the database below it can be
    // neither created nor opened, whatever rights the user has.
    QFile(blocker).open(QIODevice::WriteOnly);
    const auto opened = AppEnvironment::makeContainer(std::filesystem::path(blocker.toStdString()) / "kestravo.sqlite");
    ASSERT_TRUE(opened.fallbackReason.has_value());
    EXPECT_FALSE(opened.fallbackReason->empty());
    // The in-memory database works.
    opened.container.apps().upsert(StoreApp{.id = AppID{1}, .name = "A"}, true, harness.net.clock->now());
    EXPECT_EQ(opened.container.apps().allApps().size(), 1u);

    // Having no path at all is also a fallback that needs a reason, since the data then lives in
    // memory only.
    EXPECT_TRUE(AppEnvironment::makeContainer(std::nullopt).fallbackReason.has_value());
    // The folder "new" does not exist yet. It is created on the way, so a first start is no
    // fallback.
    EXPECT_FALSE(AppEnvironment::makeContainer(harness.folder.filePath(QStringLiteral("new/k.sqlite")).toStdString())
                     .fallbackReason.has_value());
}

TEST_F(AppEnvironmentTest, TheFallbackReasonIsASentenceWithoutTheSQL) {
    const QString file = harness.folder.filePath(QStringLiteral("garbage.sqlite"));
    QFile garbage(file);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // SQLite knows its files by the header at their start, so this file can be opened and read but
    // is refused as not being a database.
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();
    const auto opened = AppEnvironment::makeContainer(file.toStdString());
    // The warning first says what the failure means for the user, then gives the reason and the
    // remedy. The whole text is compared, so nothing from a failed statement can slip in.
    EXPECT_EQ(opened.storageWarning(),
              "Kestravo could not open its database, so nothing you change will be saved. Kestravo\u2019s database "
              "file is damaged or is not a database. Restore it from a backup.");
}

}
}
