/*
 * Holds the own apps, the competitors and the folders as copies of what the database stores.
 * Engine and database work runs in background jobs, whose lambdas capture values such as a copy of
 * the container instead of touching the model's fields; the result and failure callbacks update
 * the fields. A successful change goes on to load(), which rereads the lists through read() and
 * hands them to apply(), where a list that differs is replaced and announced. A caller's done
 * comes last, after that reload.
 */
#include "app/library/SidebarViewModel.hpp"

#include <algorithm>

#include "sources/SourceError.hpp"
#include "app/context/AssignIfChanged.hpp"

namespace kestravo {

namespace {

// An exception_ptr can't be inspected directly, so it is rethrown to reach its type. The pointer
// must not be null. Exceptions other than SourceError answer false and go no further.
bool isNotFound(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const SourceError& failure) {
        return failure.kind() == SourceError::Kind::notFound;
    } catch (...) {
        return false;
    }
}

std::vector<StoreApp> unfiled(const std::vector<StoreApp>& apps) {
    std::vector<StoreApp> result;
    std::ranges::copy_if(apps, std::back_inserter(result), [](const StoreApp& app) { return !app.folderId; });
    return result;
}

}

SidebarViewModel::SidebarViewModel(EngineContainer container, BackgroundJobs& jobs,
                                   std::shared_ptr<const NowProvider> now, QObject* parent)
    : QObject(parent), container_(std::move(container)), jobs_(jobs), now_(std::move(now)) {}

std::vector<StoreApp> SidebarViewModel::unfiledOwnApps() const { return unfiled(ownApps_); }

std::vector<StoreApp> SidebarViewModel::unfiledCompetitorApps() const { return unfiled(competitorApps_); }

std::vector<StoreApp> SidebarViewModel::appsInFolder(std::int64_t folderId) const {
    std::vector<StoreApp> result;
    for (const auto* apps : {&ownApps_, &competitorApps_}) {
        // folderId is optional, so an app without a folder equals no number and is never picked.
        std::ranges::copy_if(*apps, std::back_inserter(result),
                             [folderId](const StoreApp& app) { return app.folderId == folderId; });
    }
    return result;
}

std::optional<StoreApp> SidebarViewModel::app(AppID id) const {
    for (const auto* apps : {&ownApps_, &competitorApps_}) {
        const auto found = std::ranges::find(*apps, id, &StoreApp::id);
        // Returns a copy, which stays usable after a reload replaces the lists.
        if (found != apps->end()) return *found;
    }
    return std::nullopt;
}

// ---- Reading ----------------------------------------------------------------------------------

void SidebarViewModel::load(std::function<void()> done) {
    // The flag is never reset, so later loads just read the lists, even if the backfill failed.
    if (resolvedPlatforms_) {
        read(std::move(done));
        return;
    }
    // Set before the backfill runs, so that a reload starting meanwhile does not run it again.
    resolvedPlatforms_ = true;
    // The stored library shows first: the platform lookup may wait long on a slow or absent network.
    read([this, done] {
        // read() calls back on failure too, so the backfill starts even when the first read did
        // not work.
        jobs_.run(
            this, [container = container_] { return container.trackingService().backfillPlatforms(); },
            [this, done](std::int64_t updated) {
                // With, say, 3 apps updated the lists just read are stale, so a second read takes
                // over done; with 0 they still hold and done runs at once.
                if (updated > 0) return read(done);
                if (done) done();
            },
            [done](const std::exception_ptr&) {
                // A failed lookup sets no error message, as the stored library is already on show;
                // the caller still gets its done.
                if (done) done();
            });
    });
}

void SidebarViewModel::read(std::function<void()> done) {
    jobs_.run(
        this,
        [container = container_] {
            // A failure here fails the whole read and leaves the current lists as they are,
            // whereas a folder failure below still delivers the apps, with an empty folder list.
            Library library{container.apps().allAppsWithOwnership(), {}};
            try {
                library.folders = FolderRepository(container.database()).all();
            } catch (...) {
                // Without folders their apps show nowhere until a later reload reads them.
                if (isCancellation(std::current_exception())) throw;
            }
            return library;
        },
        [this, done](Library library) {
            apply(std::move(library));
            if (done) done();
        },
        [this, done](const std::exception_ptr& error) {
            // A later successful read does not clear this message; the next addApp() does.
            setErrorMessage("Could not load apps: " + failureDescription(error));
            if (done) done();
        });
}

void SidebarViewModel::apply(Library library) {
    std::vector<StoreApp> own;
    std::vector<StoreApp> competitors;
    // The conditional yields one of the two vectors itself, so each app moves straight into its
    // list and the repository's order is kept in both.
    for (auto& entry : library.apps) (entry.isOwn ? own : competitors).push_back(std::move(entry.app));
    // The signals go out between the assignments: a slot on ownAppsChanged still sees the earlier
    // competitors and folders.
    if (assignIfChanged(ownApps_, std::move(own))) Q_EMIT ownAppsChanged();
    if (assignIfChanged(competitorApps_, std::move(competitors))) Q_EMIT competitorAppsChanged();
    if (assignIfChanged(folders_, std::move(library.folders))) Q_EMIT foldersChanged();
}

// ---- Changing the library ---------------------------------------------------------------------

template <typename Write, typename Then> void SidebarViewModel::writeThenLoad(Write write, Then then) {
    using Result = std::invoke_result_t<Write&>;
    // The write must return a value, since its result travels in an optional. A failed write
    // reloads as well, then passes an empty optional and leaves errorMessage alone.
    jobs_.run(
        this, std::move(write), [this, then](Result result) { load([then, result] { then(std::optional(result)); }); },
        [this, then](const std::exception_ptr&) { load([then] { then(std::optional<Result>()); }); });
}

void SidebarViewModel::addApp(std::string reference, std::string country, bool isOwn,
                              std::optional<StorePlatform> platform, std::function<void(std::optional<AppID>)> done) {
    // Set before the job starts and dropped only after the reload or the failure, so busy spans
    // the whole operation.
    setBusy(true);
    setErrorMessage(std::nullopt);
    jobs_.run(
        this,
        [container = container_, reference = std::move(reference), country = std::move(country), isOwn, platform] {
            return container.trackingService().addApp(reference, country, isOwn, platform).id;
        },
        [this, done](AppID id) {
            load([this, done, id] {
                setBusy(false);
                if (done) done(id);
            });
        },
        [this, done](const std::exception_ptr& error) {
            // The message is set before busy drops, so a listener to isBusyChanged already finds
            // the reason. Nothing is reloaded on this path.
            setErrorMessage(isNotFound(error) ? kNotFoundMessage : "Could not add app: " + failureDescription(error));
            setBusy(false);
            if (done) done(std::nullopt);
        });
}

void SidebarViewModel::removeApp(const StoreApp& app, std::function<void()> done) {
    // Captures the identifier by value, because the job may outlast the app reference.
    jobs_.run(
        this, [container = container_, id = app.id] { container.apps().removeApp(id); },
        [this, done, id = app.id] {
            // Announced before the reload, so listeners run while the lists still contain the app.
            Q_EMIT appRemoved(id);
            load(done);
        },
        [this, done](const std::exception_ptr& error) {
            setErrorMessage("Could not remove app: " + failureDescription(error));
            if (done) done();
        });
}

void SidebarViewModel::setPlatform(StorePlatform platform, const StoreApp& app, std::function<void()> done) {
    jobs_.run(
        this,
        [container = container_, platform, id = app.id] { container.trackingService().setPlatform(platform, id); },
        [this, done] { load(done); },
        [this, done](const std::exception_ptr& error) {
            setErrorMessage("Could not change the store: " + failureDescription(error));
            if (done) done();
        });
}

void SidebarViewModel::createTemporaryApp(StorePlatform platform, std::string country,
                                          std::function<void(std::optional<AppID>)> done) {
    writeThenLoad(
        [container = container_, platform, country = std::move(country)] {
            return container.trackingService().createTemporaryApp(platform, country).id;
        },
        [done](std::optional<AppID> id) {
            if (done) done(id);
        });
}

void SidebarViewModel::createFolder(std::string name, std::function<void(std::optional<AppFolder>)> done) {
    // The clock is read inside the job, so the folder is dated when it is written; the captured
    // shared pointer keeps the clock alive until then.
    writeThenLoad([database = container_.database(), name = std::move(name),
                   now = now_] { return FolderRepository(database).create(name, now->now()); },
                  [done](std::optional<AppFolder> folder) {
                      if (done) done(std::move(folder));
                  });
}

// ---- Fields -----------------------------------------------------------------------------------

void SidebarViewModel::setBusy(bool busy) {
    if (assignIfChanged(isBusy_, busy)) Q_EMIT isBusyChanged();
}

void SidebarViewModel::setErrorMessage(std::optional<std::string> message) {
    // Setting an equal message again is silent. Because addApp() clears it first, the same failure
    // twice in a row is still announced twice.
    if (assignIfChanged(errorMessage_, std::move(message))) Q_EMIT errorMessageChanged();
}

}
