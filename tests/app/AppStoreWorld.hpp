#pragma once

// The world of the library and keyword screens' tests: an application's engine over a database
// file, and the loopback fake store answering searches, lookups and app pages from tables the
// test fills, each of them with a fault the test names.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/AppEnvironmentHarness.hpp"
#include "store/AppRepository.hpp"
#include "store/TrackingRepository.hpp"
#include "support/FakeAppCatalog.hpp"
#include "support/StoreFormats.hpp"

namespace kestravo::testing {

// Results of `count` apps with the given apps (identifier to place) at their 1-based places.
inline std::vector<std::int64_t> placed(std::int64_t count, const std::map<std::int64_t, std::int64_t>& places) {
    std::vector<std::int64_t> ids;
    for (std::int64_t place = 1; place <= count; ++place) ids.push_back(500'000 + place);
    for (const auto& [id, place] : places) ids[static_cast<std::size_t>(place - 1)] = id;
    return ids;
}

class AppStoreWorld : public FakeAppCatalog {
public:
    AppStoreWorld() { serveOn(store()); }

    FakeStore& store() { return harness.net.store; }
    EngineContainer container() const { return harness.container(); }
    const AppDatabase& database() const { return harness.database; }
    Date now() const { return harness.net.clock->now(); }

    StoreApp addApp(std::int64_t id, const std::string& name, bool own,
                    std::optional<StorePlatform> platform = StorePlatform::iphone) const {
        StoreApp app;
        app.id = AppID{id};
        app.name = name;
        app.developerName = name + " Labs";
        app.platform = platform;
        if (servesArtwork(id)) app.iconURL = harness.net.store.baseUrl() + artworkPath(id);
        AppRepository(database()).upsert(app, own, now());
        return app;
    }
    std::vector<std::int64_t> track(std::int64_t appId, const std::vector<std::string>& terms,
                                    const std::string& market) const {
        return TrackingRepository(database()).track(AppID{appId}, terms, market, now());
    }
    std::int64_t count(const std::string& query, const sql::Arguments& arguments = {}) const {
        return database().read(
            [&](sql::Connection& c) { return c.fetchOne<std::int64_t>(query, arguments).value_or(-1); });
    }

    AppEnvironmentHarness harness;
};

}
