/*
 * Checks how the app environment keeps the selected app, its platform and its market key in step
 * with the library. Two apps are stored, and the sidebar must load them before the environment can
 * tell their platform. The platform is joined to the country in the market key, as in us~mac, and
 * the optimizer follows that key and the selected app. Removing the selected app through the
 * sidebar clears the selection again.
 */
#include "app/shell/AppEnvironment.hpp"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "app/AppEnvironmentHarness.hpp"
#include "app/library/SidebarViewModel.hpp"
#include "app/optimizer/OptimizerViewModel.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::waitUntil;

class AppEnvironmentLibraryTest : public ::testing::Test {
protected:
    AppEnvironmentLibraryTest() {
        // Neither app is an iPhone app, so iphone as the selected platform can only be the
        // default.
        for (const auto& [id, platform] : {std::pair{1, StorePlatform::ipad}, std::pair{2, StorePlatform::mac}}) {
            StoreApp app;
            app.id = AppID{id};
            app.name = "App " + std::to_string(id);
            app.platform = platform;
            harness.container().apps().upsert(app, id == 1, harness.net.clock->now());
        }
    }

    // Call this before looking up an app through the sidebar: the list is filled once the callback
    // has run.
    void loaded(AppEnvironment& env) {
        bool done = false;
        env.sidebar().load([&] { done = true; });
        ASSERT_TRUE(waitUntil([&] { return done; }));
    }

    testing::AppEnvironmentHarness harness;
};

TEST_F(AppEnvironmentLibraryTest, TheSelectedPlatformIsTheSelectedAppsOnceTheLibraryListsIt) {
    // Written before make(), because the stored selection is restored while the environment is
    // being set up.
    harness.defaults.writeAtStartUp({{AppEnvironment::kSelectedAppKey, QStringLiteral("2")}});
    const auto env = harness.make();
    // App 2 is selected but not listed yet, so its platform is unknown and the default applies.
    EXPECT_EQ(env->selectedPlatform(), StorePlatform::iphone);
    QSignalSpy platformChanged(env.get(), &AppEnvironment::selectedPlatformChanged);
    loaded(*env);
    EXPECT_EQ(env->selectedPlatform(), StorePlatform::mac);
    EXPECT_EQ(env->selectedMarketKey(), "us~mac");
    EXPECT_EQ(platformChanged.count(), 1);

    // The library is already listed, so the platform changes during the call, without another
    // load.
    env->setSelectedAppID(AppID{1});
    EXPECT_EQ(env->selectedPlatform(), StorePlatform::ipad);
}

TEST_F(AppEnvironmentLibraryTest, RemovingTheSelectedAppClearsTheSelectionAndRemovingAnotherKeepsIt) {
    const auto env = harness.make();
    loaded(*env);
    env->setSelectedAppID(AppID{1});
    bool done = false;
    env->sidebar().removeApp(*env->sidebar().app(AppID{2}), [&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(env->selectedAppID(), AppID{1});

    // Reset, or the next wait would pass at once on the value from the first removal.
    done = false;
    env->sidebar().removeApp(*env->sidebar().app(AppID{1}), [&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(env->selectedAppID(), std::nullopt);
    // The stored key is waited for separately, as it may go later than the selection in memory.
    EXPECT_TRUE(testing::waitUntil([&] { return !harness.defaults.contains(AppEnvironment::kSelectedAppKey); }));
}

// Requests are compared by value: setting the same source twice announces once, and clearing it
// makes the second signal.
TEST_F(AppEnvironmentLibraryTest, AMigrationRequestIsAnnouncedOnlyWhenItChanges) {
    const auto env = harness.make();
    QSignalSpy changed(env.get(), &AppEnvironment::migrationRequestChanged);
    MigrationSource source{*harness.container().apps().app(AppID{1}), {{"us", {1, 2}}}};
    env->setMigrationRequest(source);
    env->setMigrationRequest(source);
    env->setMigrationRequest(std::nullopt);
    EXPECT_EQ(changed.count(), 2);
}

// The optimizer works on the selected app in the selected market while its screen watches.
TEST_F(AppEnvironmentLibraryTest, TheOptimizerFollowsTheSelectedAppAndMarket) {
    // Tracked under gb with two platform suffixes, so the terms are found only if both the country
    // and the app's platform reach the optimizer.
    harness.container().tracking().track(AppID{1}, {"photo editor"}, "gb~ipad", harness.net.clock->now());
    harness.container().tracking().track(AppID{2}, {"other app"}, "gb~mac", harness.net.clock->now());
    const auto env = harness.make();
    loaded(*env);
    env->setSelectedCountry("gb");
    env->setSelectedAppID(AppID{1});
    auto& optimizer = env->optimizer();
    // As its screen does when shown.
    optimizer.watch(true);
    EXPECT_EQ(optimizer.selectedApp()->id, AppID{1});
    EXPECT_EQ(optimizer.marketKey(), "gb~ipad");
    ASSERT_TRUE(waitUntil([&] { return optimizer.candidates().size() == 1; }));
    EXPECT_EQ(optimizer.candidates().front().term, "photo editor");

    env->setSelectedAppID(AppID{2});
    EXPECT_EQ(optimizer.marketKey(), "gb~mac");
    // Accepts any candidate, so it relies on the first app's list being dropped during the switch;
    // otherwise photo editor would still be in front.
    ASSERT_TRUE(waitUntil([&] { return !optimizer.candidates().empty(); }));
    EXPECT_EQ(optimizer.candidates().front().term, "other app");
    env->setSelectedAppID(std::nullopt);
    EXPECT_EQ(optimizer.selectedApp(), std::nullopt);
    // Read without waiting: with no app selected the candidates are emptied during the call.
    EXPECT_TRUE(optimizer.candidates().empty());
}

}
}
