#pragma once

// What the sidebar's menus, drops and rename prompt do to the library: move apps between folders,
// arrange, rename and delete folders, rename temporary apps, delete an app's rating history and
// collect a temporary app's keywords for their migration. A failed write is silent; the library
// model is read again afterwards all the same, so the sidebar shows what the database holds.
// GUI thread only; nobody waits for or cancels the work.

#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/bridge/BackgroundJobs.hpp"
#include "app/context/MigrationSource.hpp"
#include "app/library/SidebarViewModel.hpp"

namespace kestravo {

class SidebarActions : public QObject {
    Q_OBJECT

public:
    static inline const std::string kNewFolderName = "New Folder";

    SidebarActions(SidebarViewModel& library, BackgroundJobs& jobs, QObject* parent = nullptr);

    // The app identifiers of dropped texts, in their order: each text a decimal 64-bit integer
    // with an optional sign and nothing else; other texts are skipped.
    static std::vector<AppID> droppedAppIds(const std::vector<std::string>& texts);

    // Moves the dropped apps into the folder (none: out of their folders), one after the other,
    // reading the library again after each. False, with nothing done, when no text names an app.
    bool handleDrop(const std::vector<std::string>& texts, std::optional<std::int64_t> folderId);
    void moveApp(const StoreApp& app, const AppFolder& folder);
    void removeFromFolder(const StoreApp& app);
    // Makes a folder named "New Folder" and moves the app into it; nothing moves when the folder
    // cannot be made.
    void moveAppToNewFolder(const StoreApp& app);

    // -1 moves the folder up, +1 down; at either end nothing changes.
    void moveFolder(const AppFolder& folder, int offset);
    // Its apps stay in the library, in no folder.
    void deleteFolder(const AppFolder& folder);
    // A name that trims to nothing keeps the old one.
    void renameFolder(const AppFolder& folder, const std::string& name);
    void renameTemporaryApp(const StoreApp& app, const std::string& name);

    // Deletes the app's daily rating snapshots in every storefront; announced, failed or not, by
    // ratingsHistoryDeleted so that the ratings screen can read the history again.
    void deleteRatingsHistory(const StoreApp& app);

    // The app's tracked keyword identifiers per market; a market that cannot be read gets an
    // empty list, and no market at all when the markets cannot be read.
    void collectMigration(const StoreApp& app, std::function<void(MigrationSource)> done);

Q_SIGNALS:
    void ratingsHistoryDeleted(AppID id);

private:
    // Runs the write in the background, ignores a failure, then reads the library again.
    template <typename Write> void writeThenLoad(Write write, std::function<void()> done = {});
    void moveApps(std::vector<AppID> ids, std::optional<std::int64_t> folderId);

    SidebarViewModel& library_;
    BackgroundJobs& jobs_;
};

}
