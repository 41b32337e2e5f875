/*
 * Carries out the sidebar's changes to the library as background jobs. Most go through
 * writeThenLoad, which runs one write, reloads the library model whatever the outcome and then
 * calls an optional follow-up; moving several apps chains such rounds. Deleting ratings ends in a
 * signal instead of a reload, and collecting a migration only reads. Jobs take copies of ids and
 * repositories, since the references passed in may be gone by the time they run.
 */
#include "app/library/SidebarActions.hpp"

#include <QPointer>

#include <algorithm>
#include <charconv>

#include "store/RatingsRepository.hpp"

namespace kestravo {

namespace {

std::optional<AppID> appIdOfText(std::string_view text) {
    // from_chars reads a leading "-" (and the overflow) but no "+".
    const std::string_view number = text.starts_with('+') ? text.substr(1) : text;
    // The minus is skipped for the digit check only; number keeps it for from_chars. "-7" is
    // checked as "7" and read as -7, while "+-7" keeps its minus here and fails the check.
    const std::string_view digits = number.starts_with('-') && !text.starts_with('+') ? number.substr(1) : number;
    // from_chars stops at the first other character and still reports success, so "12ab" would
    // pass as 12 without this check. The empty test is needed too, for "", "+" and "-", because
    // all_of holds for an empty range.
    if (digits.empty() || !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    // Digits beyond the 64-bit range, such as 9223372036854775808, end here with an out-of-range
    // error.
    if (std::from_chars(number.data(), number.data() + number.size(), value).ec != std::errc()) return std::nullopt;
    return AppID{value};
}

}

SidebarActions::SidebarActions(SidebarViewModel& library, BackgroundJobs& jobs, QObject* parent)
    : QObject(parent), library_(library), jobs_(jobs) {}

std::vector<AppID> SidebarActions::droppedAppIds(const std::vector<std::string>& texts) {
    std::vector<AppID> ids;
    for (const auto& text : texts) {
        if (const auto id = appIdOfText(text)) ids.push_back(*id);
    }
    return ids;
}

template <typename Write> void SidebarActions::writeThenLoad(Write write, std::function<void()> done) {
    // The library model outlives these actions; what follows the reload runs only while they exist.
    const auto reload = [library = &library_, self = QPointer(this), done] {
        library->load([self, done] {
            if (self && done) done();
        });
    };
    // The same reload follows success and failure, so done also runs after a failed write and a
    // chain of moves goes on to its next app.
    jobs_.run(this, std::move(write), reload, [reload](const std::exception_ptr&) { reload(); });
}

// ---- Apps and folders -------------------------------------------------------------------------

bool SidebarActions::handleDrop(const std::vector<std::string>& texts, std::optional<std::int64_t> folderId) {
    auto ids = droppedAppIds(texts);
    if (ids.empty()) return false;
    moveApps(std::move(ids), folderId);
    return true;
}

// Moves one app per round and calls itself with the rest once the library is reloaded. With ids 5
// and 8, app 5 is written, the library reloaded, then 8 likewise, and the empty list ends the
// chain.
void SidebarActions::moveApps(std::vector<AppID> ids, std::optional<std::int64_t> folderId) {
    if (ids.empty()) return;
    const AppID first = ids.front();
    ids.erase(ids.begin());
    writeThenLoad([apps = library_.container().apps(), folderId, first] { apps.setFolder(folderId, first); },
                  [this, ids = std::move(ids), folderId]() mutable { moveApps(std::move(ids), folderId); });
}

void SidebarActions::moveApp(const StoreApp& app, const AppFolder& folder) { moveApps({app.id}, folder.id); }

void SidebarActions::removeFromFolder(const StoreApp& app) { moveApps({app.id}, std::nullopt); }

void SidebarActions::moveAppToNewFolder(const StoreApp& app) {
    // The folder is made asynchronously, so the callback holds a copy of the app's id and a
    // QPointer that turns null if these actions are destroyed first.
    library_.createFolder(kNewFolderName, [self = QPointer(this), id = app.id](std::optional<AppFolder> folder) {
        if (self && folder) self->moveApps({id}, folder->id);
    });
}

void SidebarActions::moveFolder(const AppFolder& folder, int offset) {
    writeThenLoad([folders = FolderRepository(library_.container().database()), id = folder.id, offset] {
        folders.move(id, offset);
    });
}

void SidebarActions::deleteFolder(const AppFolder& folder) {
    writeThenLoad(
        [folders = FolderRepository(library_.container().database()), id = folder.id] { folders.deleteFolder(id); });
}

void SidebarActions::renameFolder(const AppFolder& folder, const std::string& name) {
    writeThenLoad([folders = FolderRepository(library_.container().database()), id = folder.id, name] {
        folders.rename(id, name);
    });
}

void SidebarActions::renameTemporaryApp(const StoreApp& app, const std::string& name) {
    writeThenLoad([apps = library_.container().apps(), id = app.id, name] { apps.rename(id, name); });
}

// ---- Ratings and migration --------------------------------------------------------------------

void SidebarActions::deleteRatingsHistory(const StoreApp& app) {
    const auto announce = [this, id = app.id] { Q_EMIT ratingsHistoryDeleted(id); };
    jobs_.run(
        this, [ratings = RatingsRepository(library_.container().database()), id = app.id] { ratings.deleteAll(id); },
        announce, [announce](const std::exception_ptr&) { announce(); });
}

void SidebarActions::collectMigration(const StoreApp& app, std::function<void(MigrationSource)> done) {
    // A failure that leaves the job goes to ignoreFailure, and done is not called then.
    jobs_.run(
        this,
        [tracking = library_.container().tracking(), app] {
            MigrationSource source{app, {}};
            std::map<std::string, std::int64_t> counts;
            try {
                counts = tracking.keywordCounts(app.id);
            } catch (...) {
                // Cancellation is passed on; swallowed here, a stopped job would look like an app
                // without markets.
                if (isCancellation(std::current_exception())) throw;
            }
            for (const auto& [market, count] : counts) {
                // This creates the market's entry before its rows are read, so a market that fails
                // to read still appears in the result.
                auto& ids = source.keywords[market];
                try {
                    for (const auto& row : tracking.trackedRows(app.id, market)) ids.push_back(row.keywordId);
                } catch (...) {
                    if (isCancellation(std::current_exception())) throw;
                    // Drops ids already taken, so a market's list is either complete or empty.
                    ids.clear();
                }
            }
            return source;
        },
        [done](MigrationSource source) { done(std::move(source)); }, ignoreFailure);
}

}
