/*
 * Checks the library model behind the sidebar: loading and platform lookup, adding and removing
 * apps, platform changes, folders, and what is shown when the database or the store refuses. Each
 * call reports through a callback after its work and, where one follows, its reload, so the lists
 * can be read as soon as the callback has come. The helpers added() and finished() wrap that wait.
 * Failures are provoked in the database or in the store's answer, and are then judged by the error
 * message and by which lists stayed as they were.
 */
#include "app/library/SidebarViewModel.hpp"

#include <gtest/gtest.h>

#include <QScopeGuard>
#include <QSignalSpy>

#include <future>

#include "LibraryFixture.hpp"

namespace kestravo {
namespace {

using testing::waitUntil;

class SidebarViewModelTest : public testing::LibraryFixture {
protected:
    // Adds an app and waits for the outcome, checking on the way that the model is busy from the
    // call itself until the callback.
    std::optional<AppID> added(const std::string& reference, const std::string& country, bool isOwn,
                               std::optional<StorePlatform> platform = std::nullopt) {
        // Two levels: the outer one is empty until the callback has run, the inner one is empty
        // when the add failed.
        std::optional<std::optional<AppID>> result;
        model.addApp(reference, country, isOwn, platform, [&](std::optional<AppID> id) { result = id; });
        EXPECT_TRUE(model.isBusy());
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
        EXPECT_FALSE(model.isBusy());
        // Folds both empty cases into one, so a timed-out wait also returns nothing, after the
        // expectation above has reported it.
        return result.value_or(std::nullopt);
    }

    // Hands `call` a callback that takes arguments of any number and type, so the same helper fits
    // calls that report nothing, an identifier or a folder.
    template <typename Call> void finished(Call call) {
        bool done = false;
        call([&](auto&&...) { done = true; });
        ASSERT_TRUE(waitUntil([&] { return done; }));
    }
};

TEST_F(SidebarViewModelTest, TheFirstReloadFillsInMissingPlatformsOnceThenSplitsOwnAppsFromCompetitors) {
    stored(200, "Zeta", true, std::nullopt);
    stored(201, "Alpha", false, std::nullopt);
    stored(202, "Beta", true);
    knows(200, {"Zeta", "mac-software"});
    knows(201, {"Alpha"});

    loaded();
    const auto lookups = net.store.received("/lookup");
    // Zeta and Alpha lack a platform and are asked for in one request. Beta has one and causes no
    // request of its own.
    ASSERT_EQ(lookups.size(), 1u);
    EXPECT_EQ(lookups[0].queryValue("country"), "us");
    EXPECT_EQ(names(model.ownApps()), (std::vector<std::string>{"Beta", "Zeta"}));
    EXPECT_EQ(names(model.competitorApps()), (std::vector<std::string>{"Alpha"}));
    // Index 1 is Zeta, whose kind "mac-software" became the mac platform.
    EXPECT_EQ(model.ownApps()[1].platform, StorePlatform::mac);
    EXPECT_TRUE(model.resolvedPlatforms());

    stored(203, "Gamma", false, std::nullopt);
    loaded();
    // Gamma has no platform either, yet the count stays at 1: once platforms have been resolved,
    // later reloads do not look them up again.
    EXPECT_EQ(net.store.received("/lookup").size(), 1u);
    EXPECT_EQ(names(model.competitorApps()), (std::vector<std::string>{"Alpha", "Gamma"}));
}

TEST_F(SidebarViewModelTest, TheStoredLibraryShowsWhileThePlatformLookupIsStillWaiting) {
    stored(200, "Zeta", true, std::nullopt);
    knows(200, {"Zeta", "mac-software"});
    std::promise<void> answer;
    // A shared future can be copied into the handler and waited on more than once, which a plain
    // future does not allow.
    auto reply = answer.get_future().share();
    // Replaces the fixture's handler with one that holds the answer back until the promise is set,
    // then replies as usual.
    net.store.respond("/lookup", [&, reply](const testing::ReceivedRequest& request) {
        reply.wait();
        return lookupAnswer(request);
    });
    bool answered = false;
    const auto letItAnswer = [&] {
        // Setting a promise twice throws, so the second call, from the guard or from the test,
        // does nothing.
        if (!std::exchange(answered, true)) answer.set_value();
    };
    // A failed ASSERT returns from the test at once. The guard then still lets the waiting handler
    // go on.
    const auto atEnd = qScopeGuard(letItAnswer);

    bool done = false;
    model.load([&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return model.ownApps().size() == 1; }));
    // The stored list is out before the load is complete: the app is there, its platform is not.
    EXPECT_FALSE(done);
    EXPECT_EQ(model.ownApps()[0].platform, std::nullopt);

    letItAnswer();
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(model.ownApps()[0].platform, StorePlatform::mac);
}

TEST_F(SidebarViewModelTest, AReloadThatFindsNothingNewNotifiesNobody) {
    stored(1, "Snap", true);
    auto folder = FolderRepository(database).create("Work", net.clock->now());
    loaded();
    // The spies start after the first load, which does announce its lists.
    QSignalSpy own(&model, &SidebarViewModel::ownAppsChanged);
    QSignalSpy competitors(&model, &SidebarViewModel::competitorAppsChanged);
    QSignalSpy folders(&model, &SidebarViewModel::foldersChanged);
    loaded();
    // Loading the same rows again gives equal lists, and equal lists send no signal.
    EXPECT_EQ(own.count() + competitors.count() + folders.count(), 0);

    FolderRepository(database).rename(folder.id, "Play");
    loaded();
    // Signals go out per list: the renamed folder is announced while the apps, unchanged, stay
    // silent.
    EXPECT_EQ(folders.count(), 1);
    EXPECT_EQ(own.count(), 0);
}

TEST_F(SidebarViewModelTest, AddsByLinkOrIdentifierAsOwnAppOrCompetitorInTheChosenStorefrontAndPlatform) {
    knows(100001, {"Lumo Photo"});
    knows(100002, {"Snap Collage"});

    const auto own = added("https://apps.apple.com/gb/app/lumo-photo/id100001", "gb", true);
    ASSERT_EQ(own, AppID{100001});
    EXPECT_EQ(names(model.ownApps()), (std::vector<std::string>{"Lumo Photo"}));
    EXPECT_EQ(model.errorMessage(), std::nullopt);

    const auto competitor = added("100002", "de~ipad", false, StorePlatform::mac);
    ASSERT_EQ(competitor, AppID{100002});
    ASSERT_EQ(model.competitorApps().size(), 1u);
    EXPECT_EQ(model.competitorApps()[0].platform, StorePlatform::mac);
    // The chosen platform wins over the one in the market: "de~ipad" added for the mac is stored
    // as "de~mac".
    EXPECT_EQ(container.apps().countries(AppID{100002}), (std::vector<std::string>{"de~mac"}));

    std::vector<std::string> countries;
    for (const auto& request : net.store.received("/lookup")) countries.push_back(*request.queryValue("country"));
    // The store is asked for the bare country, "de" without its suffix. Two requests in all also
    // show that the reloads after the adds had no platform left to look up.
    EXPECT_EQ(countries, (std::vector<std::string>{"gb", "de"}));
}

TEST_F(SidebarViewModelTest, AFailedAddSaysWhyAndDoesNotReload) {
    knows(100001, {"Lumo Photo"});
    QSignalSpy busy(&model, &SidebarViewModel::isBusyChanged);
    EXPECT_EQ(added("photo editor", "us", true), std::nullopt);
    EXPECT_EQ(model.errorMessage(), SidebarViewModel::kNotFoundMessage);
    // Once on and once off. The failure must not leave the model busy.
    EXPECT_EQ(busy.count(), 2);
    EXPECT_FALSE(model.resolvedPlatforms()); // no reload ran
    // A text that is neither a link nor an identifier fails before the store is asked.
    EXPECT_TRUE(net.store.received().empty());

    // A proper identifier, so this one does go to the store. An answer without the app ends in the
    // same message as an unreadable reference.
    EXPECT_EQ(added("555555", "us", true), std::nullopt); // the lookup does not return it
    EXPECT_EQ(model.errorMessage(), SidebarViewModel::kNotFoundMessage);

    net.store.answer("/lookup", testing::FakeAnswer::failure(404, "gone"));
    EXPECT_EQ(added("100001", "us", true), std::nullopt);
    ASSERT_TRUE(model.errorMessage());
    // A store failure has its own message, the fixed beginning followed by the cause, so that it
    // is not mistaken for "not found".
    EXPECT_TRUE(model.errorMessage()->starts_with("Could not add app: ")) << *model.errorMessage();
    EXPECT_TRUE(model.ownApps().empty());
}

TEST_F(SidebarViewModelTest, RemovingAnAppDeletesWhatHangsOnItAndAnnouncesIt) {
    const StoreApp app = stored(1, "Snap", true);
    stored(2, "Other", true);
    // Gives the app a tracked keyword, so that the removal has something dependent to delete.
    container.tracking().track(app.id, {"photo"}, "us", net.clock->now());
    loaded();
    QSignalSpy removed(&model, &SidebarViewModel::appRemoved);

    finished([&](auto done) { model.removeApp(app, done); });
    // The announcement has been made by the time the callback runs, so it needs no wait of its
    // own.
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0).at(0).value<AppID>(), app.id);
    EXPECT_EQ(names(model.ownApps()), (std::vector<std::string>{"Other"}));
    EXPECT_TRUE(container.tracking().keywordCounts(app.id).empty());
}

TEST_F(SidebarViewModelTest, AFailedRemovalKeepsItsMessageUntilTheNextAdd) {
    const StoreApp app = stored(1, "Snap", true);
    loaded();
    refuse("DELETE", "app");
    QSignalSpy removed(&model, &SidebarViewModel::appRemoved);
    finished([&](auto done) { model.removeApp(app, done); });
    // The removal is announced only on success; listeners must not drop an app that is still
    // stored.
    EXPECT_EQ(removed.count(), 0);
    ASSERT_TRUE(model.errorMessage());
    EXPECT_TRUE(model.errorMessage()->starts_with("Could not remove app: ")) << *model.errorMessage();
    // The trigger's own text reaches the message, so the reader sees the cause and not just that
    // it failed.
    EXPECT_NE(model.errorMessage()->find("refused"), std::string::npos);

    loaded();
    // A reload that succeeds does not clear the message; it would otherwise vanish before it was
    // read.
    EXPECT_TRUE(model.errorMessage());
    // This add fails too, and its message takes the place of the old one.
    EXPECT_EQ(added("not a reference", "us", true), std::nullopt);
    EXPECT_EQ(model.errorMessage(), SidebarViewModel::kNotFoundMessage);
}

TEST_F(SidebarViewModelTest, ChangingThePlatformMovesTheMarketsAndReloads) {
    const StoreApp app = stored(1, "Snap", true);
    container.tracking().track(app.id, {"photo"}, "us", net.clock->now());
    container.apps().addCountry(app.id, "us");
    loaded();
    finished([&](auto done) { model.setPlatform(StorePlatform::ipad, app, done); });
    EXPECT_EQ(model.ownApps()[0].platform, StorePlatform::ipad);
    // The keyword moved along: "us" has become "us~ipad", with no entry left under the old market.
    EXPECT_EQ(container.tracking().keywordCounts(app.id), (std::map<std::string, std::int64_t>{{"us~ipad", 1}}));

    refuse("UPDATE", "app");
    finished([&](auto done) { model.setPlatform(StorePlatform::mac, model.ownApps()[0], done); });
    ASSERT_TRUE(model.errorMessage());
    EXPECT_TRUE(model.errorMessage()->starts_with("Could not change the store: "));
    // The update was refused, so the app keeps the platform from the first change.
    EXPECT_EQ(model.ownApps()[0].platform, StorePlatform::ipad);
}

TEST_F(SidebarViewModelTest, TemporaryAppsAreListedWhenTheirIdentifierComesBack) {
    std::optional<AppID> id;
    finished([&](auto done) {
        // `done` is captured by copy because this callback runs after the surrounding lambda has
        // returned. The identifier is kept before `done` ends the wait.
        model.createTemporaryApp(StorePlatform::ipad, "us", [&, done](std::optional<AppID> made) {
            id = made;
            done();
        });
    });
    ASSERT_EQ(id, AppID{-1});
    // Looked up without another wait: the reload has finished when the identifier arrives.
    const auto app = model.app(*id);
    ASSERT_TRUE(app);
    EXPECT_EQ(app->isTemporary, true);
    EXPECT_EQ(app->platform, StorePlatform::ipad);
    EXPECT_EQ(container.apps().countries(*id), (std::vector<std::string>{"us~ipad"}));
}

TEST_F(SidebarViewModelTest, ATemporaryAppTheDatabaseRefusesGivesNothingButStillReloads) {
    refuse("INSERT", "app");
    // Inserted past the model, so the folder can appear in it only through a reload. The trigger
    // covers the app table alone and lets this through.
    execute("INSERT INTO folder (name, sortOrder, createdAt) VALUES ('Seen', 0, 0)");
    std::optional<std::optional<AppID>> id;
    model.createTemporaryApp(StorePlatform::iphone, "us", [&](std::optional<AppID> made) { id = made; });
    ASSERT_TRUE(waitUntil([&] { return id.has_value(); }));
    EXPECT_EQ(*id, std::nullopt);
    // Unlike a failed add or removal, this refusal leaves no message.
    EXPECT_EQ(model.errorMessage(), std::nullopt);
    ASSERT_EQ(model.folders().size(), 1u);
}

TEST_F(SidebarViewModelTest, FoldersListTheirOwnAppsBeforeTheirCompetitorsAndUnfiledListsLeaveThemOut) {
    const StoreApp b = stored(1, "B", true);
    const StoreApp a = stored(2, "A", false);
    stored(3, "C", true);
    std::optional<AppFolder> made;
    finished([&](auto done) {
        model.createFolder("  Work  ", [&, done](std::optional<AppFolder> folder) {
            made = folder;
            done();
        });
    });
    // An empty name is accepted and becomes "New Folder".
    finished([&](auto done) { model.createFolder("", done); });
    ASSERT_TRUE(made);
    database.read([&](sql::Connection& c) {
        // The creation time comes from the injected clock, which is why it can be compared
        // exactly.
        EXPECT_EQ(c.fetchOne<Date>("SELECT createdAt FROM folder WHERE id = ?", {made->id}), net.clock->now());
    });
    container.apps().setFolder(made->id, a.id);
    container.apps().setFolder(made->id, b.id);
    loaded();

    ASSERT_EQ(model.folders().size(), 2u);
    EXPECT_EQ(model.folders()[0].name, "Work");
    EXPECT_EQ(model.folders()[1].name, "New Folder");
    // New folders go to the end: "Work" came first, so this one has position 1.
    EXPECT_EQ(model.folders()[1].sortOrder, 1);
    // B is an own app and A a competitor. Ownership decides before the name, or A would come
    // first.
    EXPECT_EQ(names(model.appsInFolder(made->id)), (std::vector<std::string>{"B", "A"}));
    EXPECT_TRUE(model.appsInFolder(model.folders()[1].id).empty());
    // An unknown folder gives an empty list, just like a folder without apps.
    EXPECT_TRUE(model.appsInFolder(999).empty());
    EXPECT_EQ(names(model.unfiledOwnApps()), (std::vector<std::string>{"C"}));
    EXPECT_TRUE(model.unfiledCompetitorApps().empty());
}

TEST_F(SidebarViewModelTest, UnreadableFoldersHideTheirAppsAndUnreadableAppsKeepTheListsAsTheyWere) {
    const StoreApp filed = stored(1, "Filed", true);
    stored(2, "Loose", true);
    const auto folder = FolderRepository(database).create("Work", net.clock->now());
    container.apps().setFolder(folder.id, filed.id);
    loaded();

    // Moves the table away so that reading folders fails while the apps can still be read.
    execute("ALTER TABLE folder RENAME TO folder_gone");
    loaded();
    EXPECT_TRUE(model.folders().empty());
    EXPECT_EQ(model.errorMessage(), std::nullopt);
    // Filed still carries its folder's identifier, so it is not unfiled, and there is no folder to
    // show it under. It is hidden until folders can be read again.
    EXPECT_EQ(names(model.unfiledOwnApps()), (std::vector<std::string>{"Loose"}));

    execute("ALTER TABLE app RENAME TO app_gone");
    loaded();
    ASSERT_TRUE(model.errorMessage());
    EXPECT_TRUE(model.errorMessage()->starts_with("Could not load apps: ")) << *model.errorMessage();
    // The failed read replaces nothing: both apps from the last good load are still listed.
    EXPECT_EQ(names(model.ownApps()), (std::vector<std::string>{"Filed", "Loose"}));
}

}
}
