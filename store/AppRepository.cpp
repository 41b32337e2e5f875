/*
 * Reads and writes the app table and the tables keyed by app and market. Steps that depend on one
 * another share one write callback, so what they read still holds when they store. The country
 * columns hold market keys, which combine a country with a platform; when an app's platform
 * changes, its rows have to change keys too, and upsert and setPlatform leave that to
 * migrateMarketKeys. An app whose platform was not stored is taken to have iPhone keys.
 */
#include "store/AppRepository.hpp"

#include "models/Text.hpp"
#include "store/records/AppRecords.hpp"
#include "store/sql/Record.hpp"

namespace kestravo {
namespace {

using sql::Connection;

// Per-market tables whose rows follow the app to its new market keys, and those whose rows
// are dropped (they were measured for the old platform). Constant names only.
constexpr std::string_view kMovedTables[] = {"appCountry", "tracked", "appMetaSnap"};
constexpr std::string_view kDroppedTables[] = {"rankPoint", "appKeywordInsight"};

// Three cases end in iPhone: no such app, no stored platform, and stored text that fromString does
// not know.
StorePlatform effectivePlatform(const std::optional<AppRecord>& record) {
    if (!record || !record->platform) return StorePlatform::iphone;
    return fromString<StorePlatform>(*record->platform).value_or(StorePlatform::iphone);
}

// Moves an app's rows from one platform's market keys to another's. The two platforms must differ,
// as both callers ensure: with equal ones the new key could equal the old, and the deletes below
// would remove rows that should stay. It belongs in the write that stores the platform, so that
// keys and platform change together.
void migrateMarketKeys(Connection& connection, AppID appId, StorePlatform from, StorePlatform to) {
    // Read into a list before the loop, since the loop rewrites appCountry. A market not listed
    // there is not moved, even if other tables hold rows for it.
    const auto keys =
        connection.fetchColumn<std::string>("SELECT country FROM appCountry WHERE appId = ?", {appId.rawValue});
    for (const auto& key : keys) {
        const auto market = StoreMarket::fromKey(key);
        if (market.platform != from) continue;
        const auto newKey = StoreMarket(market.country, to).key();
        const sql::Arguments arguments{newKey, appId.rawValue, key};
        for (const auto table : kMovedTables) {
            // OR REPLACE lets the moved row win over a conflicting one already under the new key.
            // Table names cannot be bound as parameters, so they are joined into the text.
            connection.execute(
                "UPDATE OR REPLACE " + std::string(table) + " SET country = ? WHERE appId = ? AND country = ?",
                arguments);
        }
        // Tags follow their keywords; a tag already attached under the new key stays once.
        connection.execute("UPDATE OR IGNORE keywordTag SET country = ? WHERE appId = ? AND country = ?", arguments);
        // What OR IGNORE left under the old key duplicates a tag under the new one, so it goes.
        connection.execute("DELETE FROM keywordTag WHERE appId = ? AND country = ?", {appId.rawValue, key});
        for (const auto table : kDroppedTables) {
            connection.execute("DELETE FROM " + std::string(table) + " WHERE appId = ? AND country = ?",
                               {appId.rawValue, key});
        }
    }
}

std::optional<AppRecord> storedApp(Connection& connection, AppID appId) {
    return sql::fetchRecordByKey<AppRecord>(connection, {appId.rawValue});
}

std::vector<AppRecord> allRecords(const AppDatabase& db) {
    return db.read([](Connection& connection) {
        return sql::fetchRecords<AppRecord>(connection, "SELECT * FROM app ORDER BY name");
    });
}

} // namespace

void AppRepository::upsert(const StoreApp& app, bool isOwn, Date now) const {
    db.write([&](Connection& connection) {
        const auto existing = storedApp(connection, app.id);
        auto record = AppRecord::from(app);
        // Ownership, like the temporary flag below, can be gained here but not lost: a stored own
        // app stays own when isOwn is false.
        record.isOwn = isOwn || (existing && existing->isOwn);
        record.createdAt = existing ? existing->createdAt : now;
        if (existing && existing->platform) record.platform = existing->platform;
        record.folderId = existing && existing->folderId ? existing->folderId : app.folderId;
        record.isTemporary = (existing && existing->isTemporary) || app.isTemporary.value_or(false);
        sql::upsert(connection, record);
        // Without a stored platform the keys count as iPhone ones, so that is where the move
        // starts. A row that had a platform kept it above, so its keys still fit.
        if (existing && !existing->platform && app.platform && *app.platform != StorePlatform::iphone) {
            migrateMarketKeys(connection, app.id, StorePlatform::iphone, *app.platform);
        }
    });
}

StoreApp AppRepository::createTemporaryApp(StorePlatform platform, std::string_view country, Date now) const {
    return db.write([&](Connection& connection) {
        // Takes the id below the smallest one: with no negative id stored, below is 0 and the app
        // gets -1; with a smallest id of -3 it gets -4. Lookup and insert share one write, so
        // another write cannot take the id in between.
        const auto smallest = connection.fetchOne<std::int64_t>("SELECT MIN(id) FROM app");
        const std::int64_t below = smallest && *smallest < 0 ? *smallest : 0;
        const auto temporaries =
            connection.fetchOne<std::int64_t>("SELECT COUNT(*) FROM app WHERE isTemporary = 1").value_or(0);
        StoreApp app;
        app.id = AppID{below - 1};
        // The number follows the count of temporary apps, not the id: with two stored, the next is
        // "Temporary App 3".
        app.name = "Temporary App " + std::to_string(temporaries + 1);
        app.developerName = "Research";
        app.platform = platform;
        app.isTemporary = true;
        auto record = AppRecord::from(app);
        record.isOwn = true;
        record.createdAt = now;
        record.isTemporary = true;
        sql::insert(connection, record);
        const auto key = StoreMarket(country, platform).key();
        sql::insert(connection, AppCountryRecord{app.id.rawValue, key}, sql::ConflictPolicy::ignore);
        return app;
    });
}

void AppRepository::rename(AppID appId, std::string_view name) const {
    const auto trimmed = text::trim(name, text::isSeparatorOrControlSpace);
    // Returns before a write is opened. For an app that is not temporary the statement below
    // matches no row, so its name stays.
    if (trimmed.empty()) return;
    db.write([&](Connection& connection) {
        connection.execute("UPDATE app SET name = ? WHERE id = ? AND isTemporary = 1", {trimmed, appId.rawValue});
    });
}

void AppRepository::setFolder(std::optional<std::int64_t> folderId, AppID appId) const {
    db.write([&](Connection& connection) {
        connection.execute("UPDATE app SET folderId = ? WHERE id = ?", {folderId, appId.rawValue});
    });
}

StorePlatform AppRepository::platform(AppID appId) const {
    return effectivePlatform(db.read([&](Connection& connection) { return storedApp(connection, appId); }));
}

std::vector<AppID> AppRepository::appsWithUnknownPlatform() const {
    const auto ids = db.read([](Connection& connection) {
        return connection.fetchColumn<std::int64_t>("SELECT id FROM app WHERE platform IS NULL");
    });
    std::vector<AppID> apps;
    for (const auto id : ids) apps.push_back(AppID{id});
    return apps;
}

void AppRepository::setPlatform(StorePlatform platform, AppID appId) const {
    db.write([&](Connection& connection) {
        // Must be read before the UPDATE, or it would equal the new platform and no key would
        // move. An app of unknown platform set to iPhone gets the value stored and keeps its keys.
        const auto current = effectivePlatform(storedApp(connection, appId));
        connection.execute("UPDATE app SET platform = ? WHERE id = ?", {toString(platform), appId.rawValue});
        if (current != platform) migrateMarketKeys(connection, appId, current, platform);
    });
}

void AppRepository::addCountry(AppID appId, std::string_view country) const {
    db.write([&](Connection& connection) {
        // The text is stored as it comes and later parsed by migrateMarketKeys, so callers pass a
        // market key. Adding it twice keeps one row.
        sql::insert(connection, AppCountryRecord{appId.rawValue, std::string(country)}, sql::ConflictPolicy::ignore);
    });
}

void AppRepository::removeApp(AppID appId) const {
    db.write([&](Connection& connection) { sql::deleteRecordByKey<AppRecord>(connection, {appId.rawValue}); });
}

std::vector<StoreApp> AppRepository::allApps() const {
    std::vector<StoreApp> apps;
    for (const auto& record : allRecords(db)) apps.push_back(record.toStoreApp());
    return apps;
}

std::vector<AppRepository::AppWithOwnership> AppRepository::allAppsWithOwnership() const {
    std::vector<AppWithOwnership> apps;
    for (const auto& record : allRecords(db)) apps.push_back({record.toStoreApp(), record.isOwn});
    return apps;
}

std::optional<StoreApp> AppRepository::app(AppID appId) const {
    const auto record = db.read([&](Connection& connection) { return storedApp(connection, appId); });
    if (!record) return std::nullopt;
    return record->toStoreApp();
}

std::optional<Competitor> AppRepository::competitor(AppID appId, std::string_view country) const {
    return db.read([&](Connection& connection) -> std::optional<Competitor> {
        const auto record = storedApp(connection, appId);
        if (!record) return std::nullopt;
        auto competitor = Competitor::fromApp(record->toStoreApp());
        // The latest snapshot is the one with the greatest date, so days must be written in a form
        // that sorts in time order.
        const auto latest = sql::fetchRecord<AppMetaSnapRecord>(
            connection, "SELECT * FROM appMetaSnap WHERE appId = ? AND country = ? ORDER BY date DESC LIMIT 1",
            {appId.rawValue, country});
        // Without a snapshot the values from the app itself stand; with one, a missing rating
        // count or average becomes 0 rather than falling back to the app's.
        if (latest) {
            competitor.ratingCount = latest->ratingCount.value_or(0);
            competitor.averageRating = latest->averageRating.value_or(0);
            competitor.subtitle = latest->toSnapshot().subtitle;
        }
        return competitor;
    });
}

void AppRepository::saveMetaSnap(const StoreApp& app, std::string_view country, std::string_view day,
                                 bool subtitleRead) const {
    const auto record = AppMetaSnapRecord::from(app, std::string(country), std::string(day), subtitleRead);
    db.write([&](Connection& connection) { sql::insert(connection, record, sql::ConflictPolicy::replace); });
}

std::vector<AppMetaSnapshot> AppRepository::metaHistory(AppID appId, std::string_view country) const {
    const auto records = db.read([&](Connection& connection) {
        return sql::fetchRecords<AppMetaSnapRecord>(
            connection, "SELECT * FROM appMetaSnap WHERE appId = ? AND country = ? ORDER BY date",
            {appId.rawValue, country});
    });
    std::vector<AppMetaSnapshot> snapshots;
    for (const auto& record : records) snapshots.push_back(record.toSnapshot());
    return snapshots;
}

std::vector<std::string> AppRepository::countries(AppID appId) const {
    return db.read([&](Connection& connection) {
        return connection.fetchColumn<std::string>("SELECT country FROM appCountry WHERE appId = ? ORDER BY country",
                                                   {appId.rawValue});
    });
}

}
