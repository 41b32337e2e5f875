/*
 * Tests copying tracked keywords to another app or store, and migrating them from a temporary app
 * to a real one, with a database and a scripted store. sheet() builds the model from a source app,
 * keyword ids grouped by market, and a mode, and its callbacks record which apps were removed or
 * selected. A test then picks the target and country, calls run() and waits for result(). A copy
 * goes to the chosen country and leaves the selection alone. A migration keeps the country of each
 * keyword, and with deletion switched on it removes the source and selects the target, unless a
 * market failed.
 */
#include "app/library/CopyKeywordsModel.hpp"

#include <gtest/gtest.h>

#include "app/AppStoreWorld.hpp"
#include "store/AppRepository.hpp"
#include "store/TagRepository.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::AppStoreWorld;
using testing::waitUntil;
using Mode = CopyKeywordsModel::Mode;

constexpr std::int64_t kOwn = 1001;
constexpr std::int64_t kPad = 1002;
constexpr std::int64_t kRival = 2001;

class CopyKeywordsModelTest : public ::testing::Test {
protected:
    CopyKeywordsModelTest() {
        // The tests pick sources by position: apps[0] is Lumo and apps[1] the iPad app. The rival
        // has no platform, which matters for the market key it is given.
        apps = {world.addApp(kOwn, "Lumo", true), world.addApp(kPad, "Lumo Pad", true, StorePlatform::ipad),
                world.addApp(kRival, "Snap", false, std::nullopt)};
        temporary = AppRepository(world.database()).createTemporaryApp(StorePlatform::ipad, "us", world.now());
        apps.push_back(temporary);
    }

    std::unique_ptr<CopyKeywordsModel> sheet(const StoreApp& source,
                                             std::map<std::string, std::vector<std::int64_t>> keywords, Mode mode,
                                             std::string country = "us") {
        // Removal really deletes the app from the database and calls done() before it returns, so
        // a test can check both the record and the stored app. Selection is only recorded.
        CopyKeywordsModel::Library library{apps,
                                           [this](const StoreApp& app, std::function<void()> done) {
                                               removed.push_back(app.id);
                                               AppRepository(world.database()).removeApp(app.id);
                                               done();
                                           },
                                           [this](AppID app) { selected.push_back(app); }};
        return std::make_unique<CopyKeywordsModel>(
            CopyKeywordsModel::Engine{env->container(), world.harness.net.clock, &env->scheduler(), &env->jobs(),
                                      env.get()},
            std::move(library), source, std::move(keywords), mode, std::move(country));
    }
    void runToEnd(CopyKeywordsModel& model) {
        model.run();
        ASSERT_TRUE(model.isWorking());
        // A run sets result() even when one of its markets failed, so this wait ends in that case
        // too; the failure itself is read from errorMessage().
        ASSERT_TRUE(waitUntil([&] { return model.result().has_value(); }));
        EXPECT_FALSE(model.isWorking());
    }
    std::vector<std::string> trackedTerms(std::int64_t app, const std::string& market) const {
        std::vector<std::string> terms;
        for (const auto& keyword : TrackingRepository(world.database()).trackedKeywords(AppID{app}, market))
            terms.push_back(keyword.term);
        return terms;
    }

    AppStoreWorld world;
    // Models from sheet() use this environment's scheduler and jobs. They are locals of the tests,
    // so they are gone before env and world are destroyed.
    std::unique_ptr<AppEnvironment> env = world.harness.make();
    std::vector<StoreApp> apps;
    StoreApp temporary;
    std::vector<AppID> removed;
    std::vector<AppID> selected;
};

TEST_F(CopyKeywordsModelTest, CopyStartsOnTheSameAppAndOffersEveryApp) {
    const auto ids = world.track(kPad, {"photo"}, "us~ipad");
    auto model = sheet(apps[1], {{"us~ipad", ids}}, Mode::copy);
    EXPECT_EQ(model->title(), "Copy 1 Keyword");
    EXPECT_EQ(model->targetCandidates().size(), apps.size());
    ASSERT_TRUE(model->selectedTarget());
    EXPECT_EQ(model->selectedTarget()->id, AppID{kPad});
    // The platform of the target, not of the source, decides the suffix of a market key. The iPad
    // app keeps "us~ipad", while the rival chosen below turns the same key into plain "gb".
    EXPECT_EQ(model->targetMarketKey("us~ipad"), "us~ipad");
    EXPECT_TRUE(model->isSameAsSource());
    EXPECT_FALSE(model->canRun()) << "the same app in the same store";
    model->setTargetCountry("gb");
    EXPECT_TRUE(model->canRun());
    model->setTargetAppId(AppID{kRival});
    EXPECT_EQ(model->targetMarketKey("us~ipad"), "gb") << "an app without platform counts as iPhone";
}

TEST_F(CopyKeywordsModelTest, CopiesWithNotesAndTagsAndRefreshesTheNewPairs) {
    const auto ids = world.track(kOwn, {"photo", "grid"}, "us");
    TrackingRepository(world.database()).setNotes(AppID{kOwn}, ids[0], "us", "main term");
    // The note and the tag both sit on ids[0], "photo", which is the keyword that is new in gb, so
    // one row of each is expected there.
    TagRepository(world.database()).add("core", {ids[0]}, AppID{kOwn}, "us", world.now());
    // "grid" is tracked in gb beforehand, so of the two keywords one is added and one is reported
    // as already tracked.
    world.track(kOwn, {"grid"}, "gb");
    world.searchResults("photo", {kOwn}, "gb");
    world.searchResults("grid", {kOwn}, "gb");

    auto model = sheet(apps[0], {{"us", ids}}, Mode::copy);
    model->setTargetCountry("gb");
    runToEnd(*model);

    EXPECT_EQ(*model->result(), "Added 1 keyword to Lumo (1 already tracked)");
    EXPECT_FALSE(model->errorMessage());
    EXPECT_FALSE(model->canRun()) << "done";
    EXPECT_EQ(trackedTerms(kOwn, "gb"), (std::vector<std::string>{"grid", "photo"}));
    EXPECT_EQ(
        world.count("SELECT COUNT(*) FROM tracked WHERE appId = ? AND country = 'gb' AND notes = 'main term'", {kOwn}),
        1);
    EXPECT_EQ(world.count("SELECT COUNT(*) FROM keywordTag WHERE appId = ? AND country = 'gb'", {kOwn}), 1);
    const auto searched = world.searched();
    EXPECT_NE(std::ranges::find(searched, "photo@gb"), searched.end()) << "the pass read the new pair";
    EXPECT_TRUE(removed.empty());
    EXPECT_TRUE(selected.empty()) << "a copy leaves the selection alone";
}

TEST_F(CopyKeywordsModelTest, WithoutNotesAndTagsOnlyTheKeywordsGo) {
    const auto ids = world.track(kOwn, {"photo"}, "us");
    TrackingRepository(world.database()).setNotes(AppID{kOwn}, ids[0], "us", "main term");
    TagRepository(world.database()).add("core", ids, AppID{kOwn}, "us", world.now());
    auto model = sheet(apps[0], {{"us", ids}}, Mode::copy);
    // The country stays "us"; a different app is enough to make the copy allowed.
    model->setTargetAppId(AppID{kRival});
    model->setIncludeNotesAndTags(false);
    runToEnd(*model);
    EXPECT_EQ(*model->result(), "Added 1 keyword to Snap");
    // The source has both a note and a tag, so the zero counts show that they were left behind,
    // not that there was nothing to copy.
    EXPECT_EQ(world.count("SELECT COUNT(*) FROM tracked WHERE appId = ? AND notes IS NOT NULL", {kRival}), 0);
    EXPECT_EQ(world.count("SELECT COUNT(*) FROM keywordTag WHERE appId = ?", {kRival}), 0);
}

TEST_F(CopyKeywordsModelTest, MigrationKeepsEachCountryAndDeletesTheTemporaryApp) {
    const auto de = world.track(temporary.id.rawValue, {"foto"}, "de");
    const auto us = world.track(temporary.id.rawValue, {"photo", "grid"}, "us");
    // The same term in a second US market. It counts towards the description's total, 1 + 2 + 1 =
    // 4, but Lumo's key for this market is "us", where "photo" also arrives from the plain US
    // list. Hence 3 are added and 1 is already tracked.
    const auto pad = world.track(temporary.id.rawValue, {"photo"}, "us~ipad");
    auto model = sheet(temporary, {{"de", de}, {"us", us}, {"us~ipad", pad}}, Mode::migrate);
    EXPECT_EQ(model->title(), "Migrate Keywords");
    EXPECT_EQ(model->description(), "Copy all 4 keywords from " + temporary.name +
                                        " to a real app. Each keyword keeps its store. Daily updates then start for "
                                        "that app.");
    // A migration leaves its source out of the candidates, unlike a copy, which offers every app
    // and starts on the source. No target is therefore chosen at first, and run() has to wait for
    // one.
    for (const auto& candidate : model->targetCandidates()) EXPECT_NE(candidate.id, temporary.id);
    EXPECT_FALSE(model->selectedTarget()) << "Choose\u2026";
    EXPECT_FALSE(model->canRun());

    model->setTargetAppId(AppID{kOwn});
    model->setDeleteSource(true);
    EXPECT_EQ(model->targetMarketKey("us~ipad"), "us");
    runToEnd(*model);
    EXPECT_EQ(*model->result(), "Added 3 keywords to Lumo (1 already tracked)");
    EXPECT_EQ(trackedTerms(kOwn, "de"), std::vector<std::string>{"foto"});
    EXPECT_EQ(trackedTerms(kOwn, "us"), (std::vector<std::string>{"grid", "photo"}));
    // The temporary app is removed once, and the selection moves to the app that received its
    // keywords.
    EXPECT_EQ(removed, std::vector<AppID>{temporary.id});
    EXPECT_EQ(selected, std::vector<AppID>{AppID{kOwn}});
}

TEST_F(CopyKeywordsModelTest, AMarketThatFailsKeepsTheTemporaryAppAndIsReported) {
    const auto de = world.track(temporary.id.rawValue, {"foto"}, "de");
    const auto us = world.track(temporary.id.rawValue, {"photo"}, "us");
    // Refuses only inserts for "de", so the US market of the same run still succeeds and the
    // result can report 1 added keyword beside the error.
    world.database().write([](sql::Connection& c) {
        c.execute(
            "CREATE TEMP TRIGGER failGermany BEFORE INSERT ON tracked WHEN NEW.country = 'de' "
            "BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
    });
    auto model = sheet(temporary, {{"de", de}, {"us", us}}, Mode::migrate);
    model->setTargetAppId(AppID{kOwn});
    model->setDeleteSource(true);
    runToEnd(*model);
    EXPECT_EQ(*model->result(), "Added 1 keyword to Lumo");
    ASSERT_TRUE(model->errorMessage());
    EXPECT_TRUE(model->errorMessage()->starts_with("Could not copy keywords for de: ")) << *model->errorMessage();
    EXPECT_EQ(model->errorMessage()->find("disk is full"), std::string::npos) << "SQLite's words stay in the log";
    // One failed market is enough to keep the source and the selection, even though deletion was
    // requested and the US keyword arrived.
    EXPECT_TRUE(removed.empty());
    EXPECT_TRUE(selected.empty());
    EXPECT_TRUE(AppRepository(world.database()).app(temporary.id)) << "its keywords are not safe elsewhere";
}

TEST_F(CopyKeywordsModelTest, NothingToCopyStillRunsThePass) {
    // An empty map is valid input: the run still finishes and reports a count of 0.
    auto model = sheet(apps[0], {}, Mode::copy);
    EXPECT_EQ(model->title(), "Copy 0 Keywords");
    // Needed before the run, because a copy starts on its own source in the same store, where
    // canRun() is false.
    model->setTargetAppId(AppID{kRival});
    runToEnd(*model);
    EXPECT_EQ(*model->result(), "Added 0 keywords to Snap");
}

}
}
