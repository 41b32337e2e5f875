#pragma once

// The apps the user works with, the markets they are followed in and their daily metadata.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/RankedSearch.hpp"
#include "models/StoreApp.hpp"
#include "models/TrackedKeyword.hpp"
#include "store/AppDatabase.hpp"

namespace kestravo {

class AppRepository {
public:
    struct AppWithOwnership {
        StoreApp app;
        bool isOwn = false;
        friend bool operator==(const AppWithOwnership&, const AppWithOwnership&) = default;
    };

    explicit AppRepository(AppDatabase db) : db(std::move(db)) {}

    // Stores a fresh copy of the app. An own app stays own, and the stored creation time,
    // platform and folder win over the app's; a first known iPad or Mac platform moves the
    // app's market keys from their iPhone form.
    void upsert(const StoreApp& app, bool isOwn, Date now) const;
    // A research app with the next negative id, own and temporary, followed in the market of
    // the country and platform.
    StoreApp createTemporaryApp(StorePlatform platform, std::string_view country, Date now) const;
    // Renames a temporary app; a name that trims to nothing changes nothing.
    void rename(AppID appId, std::string_view name) const;
    void setFolder(std::optional<std::int64_t> folderId, AppID appId) const;
    // The stored platform; iPhone when unknown.
    StorePlatform platform(AppID appId) const;
    std::vector<AppID> appsWithUnknownPlatform() const;
    // Stores the platform and, when it differs from the stored one, moves the market keys.
    void setPlatform(StorePlatform platform, AppID appId) const;
    void addCountry(AppID appId, std::string_view country) const;
    // Deletes the app and, through the schema, everything that hangs on it.
    void removeApp(AppID appId) const;
    // Ordered by the bytes of the name.
    std::vector<StoreApp> allApps() const;
    std::vector<AppWithOwnership> allAppsWithOwnership() const;
    std::optional<StoreApp> app(AppID appId) const;
    // The app as a competitor, with ratings and subtitle of its latest snapshot in the market.
    std::optional<Competitor> competitor(AppID appId, std::string_view country) const;
    // Replaces the snapshot of the same app, market and day. `subtitleRead` is false when the
    // app's page was not read (a lookup carries no subtitle), so its absence says nothing.
    void saveMetaSnap(const StoreApp& app, std::string_view country, std::string_view day,
                      bool subtitleRead = true) const;
    // Oldest first.
    std::vector<AppMetaSnapshot> metaHistory(AppID appId, std::string_view country) const;
    std::vector<std::string> countries(AppID appId) const;

    AppDatabase db;
};

}
