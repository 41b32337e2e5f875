/*
 * Runs the sidebar's user actions against a real database file and checks what the library model
 * then lists. A test writes the rows it needs straight to the database and, where the model's
 * lists matter, calls loaded() to bring them in before acting. The actions finish later than the
 * call that starts them, so each expectation waits first: settled() when a change can be seen,
 * idle() when a refusal or a move past the edge leaves nothing to see. Results are read from the
 * model for what is shown and from the container for what is stored.
 */
#include "app/library/SidebarActions.hpp"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "LibraryFixture.hpp"
#include "store/RatingsRepository.hpp"

namespace kestravo {
namespace {

using testing::waitUntil;

class SidebarActionsTest : public testing::LibraryFixture {
protected:
    // Within this class the name hides the fixture's temporary directory of the same name; the
    // base has already built its database path from that one.
    AppFolder folder(const std::string& name) const {
        return FolderRepository(database).create(name, net.clock->now());
    }

    // Reads the stored row rather than the model's copy. The app must exist, because the result of
    // the lookup is dereferenced directly.
    std::optional<std::int64_t> folderOf(AppID id) const { return container.apps().app(id)->folderId; }

    // Waits until the library shows what the database now holds.
    void settled(const std::function<bool()>& condition) { ASSERT_TRUE(waitUntil(condition)); }

    // Declared in the derived class, so it is built after the model and the jobs it refers to and
    // destroyed before them.
    SidebarActions actions{model, jobs};
};

TEST(SidebarDroppedTextTest, ReadsSignedDecimalIdentifiersAndSkipsEverythingElse) {
    // The lowest 64-bit value is still read, while 9223372036854775808 is one more than the
    // largest and gives nothing. Surrounding whitespace, a second sign, a decimal point and digits
    // outside ASCII each disqualify the whole text.
    const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases{
        {"12", 12},
        {"-3", -3},
        {"+5", 5},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+", std::nullopt},
        {"+-3", std::nullopt},
        {"--3", std::nullopt},
        {" 12", std::nullopt},
        {"12\n", std::nullopt},
        {"1.0", std::nullopt},
        {"١٢", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        // Each text is dropped alone, so an empty result means it was rejected.
        const auto ids = SidebarActions::droppedAppIds({text});
        EXPECT_EQ(ids.empty() ? std::nullopt : std::optional(ids.front().rawValue), expected) << text;
    }
    // In a mixed drop the unreadable text is left out and the others keep their order.
    EXPECT_EQ(SidebarActions::droppedAppIds({"12", "abc", "-3"}), (std::vector<AppID>{AppID{12}, AppID{-3}}));
}

TEST_F(SidebarActionsTest, ADropMovesEachNamedAppInOrderAndReloadsAfterEveryMove) {
    stored(12, "Twelve", true);
    const auto temporary = container.apps().createTemporaryApp(StorePlatform::iphone, "us", net.clock->now());
    // The drop below names this app as "-1", so the test stops here if it got another identifier.
    ASSERT_EQ(temporary.id, AppID{-1});
    const AppFolder work = folder("Work");
    loaded();
    // Attached after the first load, so that only the reloads caused by the drop are counted.
    QSignalSpy reloadedOwn(&model, &SidebarViewModel::ownAppsChanged);

    EXPECT_TRUE(actions.handleDrop({"12", "abc", "-1"}, work.id));
    settled([&] { return model.appsInFolder(work.id).size() == 2; });
    // One change for each app moved; "abc" adds none. A single reload after both moves would give
    // 1.
    EXPECT_EQ(reloadedOwn.count(), 2);
    // The folder does not list in drop order: "Twelve" was moved first and still comes second.
    EXPECT_EQ(names(model.appsInFolder(work.id)), (std::vector<std::string>{"Temporary App 1", "Twelve"}));

    // The result says whether the drop held a readable identifier, so both unreadable text and an
    // empty drop are turned down.
    EXPECT_FALSE(actions.handleDrop({"abc"}, std::nullopt));
    EXPECT_FALSE(actions.handleDrop({}, work.id));
}

TEST_F(SidebarActionsTest, DroppingOnASectionTakesAnAppOutOfItsFolderAndKeepsWhetherItIsOwn) {
    const StoreApp rival = stored(7, "Rival", false);
    const AppFolder work = folder("Work");
    container.apps().setFolder(work.id, rival.id);
    loaded();
    ASSERT_TRUE(model.unfiledCompetitorApps().empty());

    EXPECT_TRUE(actions.handleDrop({"7"}, std::nullopt)); // onto "My Apps"
    settled([&] { return model.unfiledCompetitorApps().size() == 1; });
    // A section target carries no folder and says nothing about ownership. The rival leaves "Work"
    // and is a competitor still, even though it was dropped on the own apps.
    EXPECT_TRUE(model.ownApps().empty());
}

TEST_F(SidebarActionsTest, TheRowMenuMovesAnAppIntoAFolderANewFolderAndOutAgain) {
    const StoreApp app = stored(1, "Snap", true);
    const AppFolder work = folder("Work");
    loaded();

    actions.moveApp(app, work);
    // The write comes before the reload, so the stored folder alone would not prove that the
    // sidebar has caught up; both are waited for.
    settled([&] { return folderOf(app.id) == work.id && model.unfiledOwnApps().empty(); });

    actions.moveAppToNewFolder(app);
    // Making the folder and moving the app are two changes. The new folder lands after "Work", at
    // index 1, and the wait ends once the app is listed in it.
    settled([&] { return model.folders().size() == 2 && model.appsInFolder(model.folders()[1].id).size() == 1; });
    EXPECT_EQ(model.folders()[1].name, "New Folder");

    // Takes the model's current copy, because `app` was read before the app was in any folder.
    actions.removeFromFolder(*model.app(app.id));
    settled([&] { return model.unfiledOwnApps().size() == 1; });
    EXPECT_EQ(folderOf(app.id), std::nullopt);
}

TEST_F(SidebarActionsTest, AnAppStaysWhereItWasWhenItsNewFolderCannotBeMade) {
    const StoreApp app = stored(1, "Snap", true);
    folder("Existing");
    loaded();
    // Set after "Existing" is stored, since the trigger would refuse that insert as well.
    refuse("INSERT", "folder");
    actions.moveAppToNewFolder(app);
    // Nothing announces the refusal; the app is still unfiled once every write has had its turn.
    idle();
    EXPECT_EQ(folderOf(app.id), std::nullopt);
    EXPECT_EQ(model.folders().size(), 1u);
}

TEST_F(SidebarActionsTest, FoldersMoveWithinTheirOrderAreRenamedTrimmedAndDeletedWithoutLosingApps) {
    const AppFolder first = folder("First");
    const AppFolder second = folder("Second");
    const StoreApp app = stored(1, "Snap", true);
    container.apps().setFolder(second.id, app.id);
    loaded();

    // Each menu choice is a task of its own; the user makes them one after the other.
    actions.moveFolder(first, -1);
    // A folder already at the top cannot go higher, so no change would end a wait on a condition;
    // idle() waits for the work itself.
    idle();
    EXPECT_EQ(model.folders().front().id, first.id);
    actions.moveFolder(second, +1);
    idle();
    // The same at the other end: the last folder stays last.
    EXPECT_EQ(model.folders().back().id, second.id);
    actions.moveFolder(first, +1);
    idle();
    // From First, Second, moving First down by one gives Second, First.
    EXPECT_EQ(model.folders().front().id, second.id);

    actions.renameFolder(second, "   ");
    actions.renameFolder(first, "  Games  ");
    idle();
    EXPECT_EQ(model.folders().back().name, "Games");
    // A name of blanks only is not taken, so the folder is still "Second", while "  Games  " was
    // stored without its outer spaces.
    EXPECT_EQ(model.folders().front().name, "Second");

    // The front folder is now "Second", the one that holds Snap. The app must come back unfiled
    // instead of going with it.
    actions.deleteFolder(model.folders().front());
    settled([&] { return model.folders().size() == 1; });
    EXPECT_EQ(names(model.unfiledOwnApps()), (std::vector<std::string>{"Snap"}));
}

TEST_F(SidebarActionsTest, OnlyTemporaryAppsCanBeRenamed) {
    const StoreApp real = stored(1, "Snap", true);
    const auto temporary = container.apps().createTemporaryApp(StorePlatform::iphone, "us", net.clock->now());
    loaded();
    // The call without effect is made first, and the one after it supplies the change to wait for.
    actions.renameTemporaryApp(real, "Other");
    actions.renameTemporaryApp(temporary, " Research ");
    settled([&] { return model.app(temporary.id)->name == "Research"; });
    EXPECT_EQ(model.app(real.id)->name, "Snap");
}

TEST_F(SidebarActionsTest, DeletingTheRatingsHistoryEmptiesEveryStorefrontAndSaysSo) {
    const StoreApp app = stored(1, "Snap", true);
    RatingsRepository ratings(database);
    // The same day in two storefronts, so that deleting just one of them would leave a snapshot
    // behind.
    ratings.save({{app.id, "us", "2024-05-01", 10, 4.5}, {app.id, "gb", "2024-05-01", 3, 4.0}});
    QSignalSpy deleted(&actions, &SidebarActions::ratingsHistoryDeleted);
    actions.deleteRatingsHistory(app);
    settled([&] { return deleted.count() == 1; });
    EXPECT_EQ(deleted.at(0).at(0).value<AppID>(), app.id);
    EXPECT_FALSE(ratings.hasSnapshot(app.id, "2024-05-01"));
}

TEST_F(SidebarActionsTest, AMigrationCollectsTheKeywordsOfEveryMarketInTermOrder) {
    const auto temporary = container.apps().createTemporaryApp(StorePlatform::iphone, "us", net.clock->now());
    // Empty until the callback has run, which tells "not answered yet" from an answer without
    // keywords.
    std::optional<MigrationSource> source;
    actions.collectMigration(temporary, [&](MigrationSource collected) { source = std::move(collected); });
    settled([&] { return source.has_value(); });
    EXPECT_EQ(source->app, temporary);
    EXPECT_TRUE(source->keywords.empty());

    const auto us = container.tracking().track(temporary.id, {"zebra", "apple"}, "us", net.clock->now());
    const auto de = container.tracking().track(temporary.id, {"foto"}, "de~ipad", net.clock->now());
    // Without the reset the next wait would end at once on the first answer.
    source.reset();
    actions.collectMigration(temporary, [&](MigrationSource collected) { source = std::move(collected); });
    settled([&] { return source.has_value(); });
    // track() returns identifiers in the order the terms were given, so us[1] is "apple" and us[0]
    // is "zebra"; by term, "apple" goes first. The key is the whole market, "de~ipad" and not
    // "de".
    const std::map<std::string, std::vector<std::int64_t>> expected{{"us", {us[1], us[0]}}, {"de~ipad", {de[0]}}};
    EXPECT_EQ(source->keywords, expected);
}

}
}
