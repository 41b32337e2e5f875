#pragma once

// The application's one model of the app library: the own apps, the competitors and the sidebar
// folders, and the operations that change the library. The database is the truth: every
// operation ends by reading the lists again, and each list notifies only when it really changed.
// GUI thread only; the engine works in the environment's background jobs.

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/bridge/BackgroundJobs.hpp"
#include "engine/EngineContainer.hpp"
#include "models/AppID.hpp"
#include "models/Clock.hpp"
#include "models/StoreApp.hpp"
#include "store/FolderRepository.hpp"

namespace kestravo {

class SidebarViewModel : public QObject {
    Q_OBJECT

public:
    static inline const std::string kNotFoundMessage = "No app found for that URL or ID in this storefront.";

    // `jobs` runs the work that nobody cancels; it must outlive the model's use of it. `now` dates
    // the folders it makes.
    SidebarViewModel(EngineContainer container, BackgroundJobs& jobs,
                     std::shared_ptr<const NowProvider> now = std::make_shared<SystemNow>(), QObject* parent = nullptr);

    const EngineContainer& container() const { return container_; }
    // In the app repository's order (by name).
    const std::vector<StoreApp>& ownApps() const { return ownApps_; }
    const std::vector<StoreApp>& competitorApps() const { return competitorApps_; }
    // By sort order, then id.
    const std::vector<AppFolder>& folders() const { return folders_; }
    // True while an add runs.
    bool isBusy() const { return isBusy_; }
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }
    // The one-time platform backfill has been started.
    bool resolvedPlatforms() const { return resolvedPlatforms_; }

    // The apps in no folder.
    std::vector<StoreApp> unfiledOwnApps() const;
    std::vector<StoreApp> unfiledCompetitorApps() const;
    // The folder's own apps, then its competitors.
    std::vector<StoreApp> appsInFolder(std::int64_t folderId) const;
    // The app among the own apps, then the competitors.
    std::optional<StoreApp> app(AppID id) const;

    // Each operation calls its `done` on the GUI thread when it has finished, after its reload,
    // as long as the model exists.

    // Reads the lists again; the first reload of the model's life first fills in missing
    // platforms from the store.
    void load(std::function<void()> done = {});
    // Looks the app up by link or identifier in the storefront (a country code or market key) and
    // stores it; `done` gets its identifier, or none with the failure in errorMessage.
    void addApp(std::string reference, std::string country, bool isOwn, std::optional<StorePlatform> platform,
                std::function<void(std::optional<AppID>)> done = {});
    // Removes the app and everything stored for it; announced by appRemoved.
    void removeApp(const StoreApp& app, std::function<void()> done = {});
    void setPlatform(StorePlatform platform, const StoreApp& app, std::function<void()> done = {});
    // A research app in the country (a two-letter code); `done` gets its identifier, or none when
    // it could not be made (silently).
    void createTemporaryApp(StorePlatform platform, std::string country,
                            std::function<void(std::optional<AppID>)> done = {});
    // A folder after the last one; a blank name becomes "New Folder". `done` gets the folder, or
    // none when it could not be made (silently).
    void createFolder(std::string name, std::function<void(std::optional<AppFolder>)> done = {});

Q_SIGNALS:
    void ownAppsChanged();
    void competitorAppsChanged();
    void foldersChanged();
    void isBusyChanged();
    void errorMessageChanged();
    // The app's row is gone from the database.
    void appRemoved(AppID id);

private:
    struct Library {
        std::vector<AppRepository::AppWithOwnership> apps;
        std::vector<AppFolder> folders;
    };

    // Runs a write, then reloads, whether or not it worked; `then` sees what the write gave.
    template <typename Write, typename Then> void writeThenLoad(Write write, Then then);
    // Reads the stored apps and folders into the lists.
    void read(std::function<void()> done);
    void apply(Library library);
    void setBusy(bool busy);
    void setErrorMessage(std::optional<std::string> message);

    EngineContainer container_;
    BackgroundJobs& jobs_;
    std::shared_ptr<const NowProvider> now_;
    std::vector<StoreApp> ownApps_;
    std::vector<StoreApp> competitorApps_;
    std::vector<AppFolder> folders_;
    bool isBusy_ = false;
    std::optional<std::string> errorMessage_;
    bool resolvedPlatforms_ = false;
};

}
