#include "store/AppRepository.hpp"
#include "store/StoreFixture.hpp"

namespace kestravo {
namespace {

StoreApp storeApp(std::int64_t id, const std::string& name, std::optional<StorePlatform> platform = std::nullopt) {
    StoreApp app;
    app.id = AppID{id};
    app.name = name;
    app.developerName = "Dev";
    app.developerId = 9;
    app.iconURL = "https://example.com/icon.png";
    app.primaryGenreId = 6014;
    app.primaryGenreName = "Games";
    app.releaseDate = Date(std::chrono::seconds(1'600'000'000));
    app.version = "1.2";
    app.ratingCount = 120;
    app.averageRating = 4.25;
    app.price = 2.99;
    app.subtitle = "Sub";
    app.platform = platform;
    return app;
}

// What reads back from the app table: no ratings, price, version or subtitle.
StoreApp stored(StoreApp app) {
    app.version.reset();
    app.subtitle.reset();
    app.currentVersionReleaseDate.reset();
    app.appDescription.reset();
    app.ratingCount = 0;
    app.averageRating = 0;
    app.price = 0;
    app.isTemporary = app.isTemporary.value_or(false);
    return app;
}

class AppRepositoryTest : public testing::StoreTest {
protected:
    // An app already stored with a NULL platform, following us and de~mac, with a keyword of
    // each kind of per-market row under us.
    void storeUnknownPlatformApp() {
        apps.upsert(storeApp(5, "Five"), false, at("2025-01-01"));
        apps.addCountry(AppID{5}, "us");
        apps.addCountry(AppID{5}, "de~mac");
        run("INSERT INTO keyword (id, term, createdAt) VALUES (7, 'k', '2025-01-01');"
            "INSERT INTO tag (id, name, createdAt) VALUES (1, 'red', '2025-01-01');"
            "INSERT INTO tracked VALUES (5, 7, 'us', '2025-01-02 00:00:00.000', 'note'), (5, 7, 'de~mac', '2025-01-02', NULL);"
            "INSERT INTO appMetaSnap (appId, country, date) VALUES (5, 'us', '2025-01-02');"
            "INSERT INTO rankPoint VALUES (5, 7, 'us', '2025-01-02', 3), (5, 7, 'de~mac', '2025-01-02', 4);"
            "INSERT INTO appKeywordInsight VALUES (5, 7, 'us', '2025-01-02', 1, 'modeled', 1, 2, 3, 'skip');"
            "INSERT INTO keywordTag VALUES (5, 7, 'us', 1);"
            "INSERT INTO ratingSnap VALUES (5, 'us', '2025-01-02', 1, 5)");
    }

    std::vector<std::string> keys(const char* table) const {
        return db.read([&](sql::Connection& c) {
            return c.fetchColumn<std::string>(std::string("SELECT country FROM ") + table +
                                              " WHERE appId = 5 ORDER BY country");
        });
    }

    AppRepository apps{db};
};

TEST_F(AppRepositoryTest, UpsertMergesAFreshCopyIntoTheStoredRow) {
    apps.upsert(storeApp(1, "One", StorePlatform::mac), false, at("2025-01-01"));
    EXPECT_EQ(apps.app(AppID{1}), stored(storeApp(1, "One", StorePlatform::mac)));
    EXPECT_EQ(apps.allAppsWithOwnership()[0].isOwn, false);

    apps.upsert(storeApp(1, "One", StorePlatform::mac), true, at("2025-02-01"));
    auto renamed = storeApp(1, "One Renamed", StorePlatform::ipad);
    renamed.iconURL = "https://example.com/new.png";
    apps.upsert(renamed, false, at("2025-03-01"));
    const auto [app, isOwn] = apps.allAppsWithOwnership()[0];
    EXPECT_TRUE(isOwn);
    EXPECT_EQ(app.name, "One Renamed");
    EXPECT_EQ(app.iconURL, "https://example.com/new.png");
    EXPECT_EQ(app.platform, StorePlatform::mac);
    EXPECT_EQ(count("SELECT COUNT(*) FROM app WHERE createdAt = ?", {at("2025-01-01")}), 1);
}

TEST_F(AppRepositoryTest, UpsertKeepsAStoredFolderAndTakesANewOne) {
    run("INSERT INTO folder (id, name, createdAt) VALUES (3, 'a', '2025-01-01'), (5, 'b', '2025-01-01')");
    auto app = storeApp(1, "One");
    app.folderId = 3;
    apps.upsert(app, false, at("2025-01-01"));
    app.folderId.reset();
    apps.upsert(app, false, at("2025-01-01"));
    EXPECT_EQ(apps.app(AppID{1})->folderId, 3);
    apps.setFolder(std::nullopt, AppID{1});
    app.folderId = 5;
    apps.upsert(app, false, at("2025-01-01"));
    EXPECT_EQ(apps.app(AppID{1})->folderId, 5);
    EXPECT_THROW(apps.setFolder(99, AppID{1}), sql::DatabaseError);
}

TEST_F(AppRepositoryTest, AFirstKnownIPadPlatformMovesTheMarketKeys) {
    storeUnknownPlatformApp();
    apps.upsert(storeApp(5, "Five", StorePlatform::ipad), false, at("2025-02-01"));
    EXPECT_EQ(apps.platform(AppID{5}), StorePlatform::ipad);
    EXPECT_EQ(keys("appCountry"), (std::vector<std::string>{"de~mac", "us~ipad"}));
    EXPECT_EQ(keys("tracked"), (std::vector<std::string>{"de~mac", "us~ipad"}));
    EXPECT_EQ(keys("appMetaSnap"), std::vector<std::string>{"us~ipad"});
    EXPECT_EQ(keys("keywordTag"), std::vector<std::string>{"us~ipad"});
    EXPECT_EQ(keys("rankPoint"), std::vector<std::string>{"de~mac"});
    EXPECT_TRUE(keys("appKeywordInsight").empty());
    EXPECT_EQ(keys("ratingSnap"), std::vector<std::string>{"us"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM tracked WHERE country = 'us~ipad' AND notes = 'note' AND addedAt = ?",
                    {at("2025-01-02")}),
              1);
}

TEST_F(AppRepositoryTest, UpsertsThatNeverMigrate) {
    storeUnknownPlatformApp();
    apps.upsert(storeApp(5, "Five", StorePlatform::iphone), false, at("2025-02-01"));
    EXPECT_EQ(keys("appCountry"), (std::vector<std::string>{"de~mac", "us"}));
    apps.upsert(storeApp(5, "Five", StorePlatform::ipad), false, at("2025-02-01"));
    EXPECT_EQ(apps.platform(AppID{5}), StorePlatform::iphone);
    EXPECT_EQ(keys("appCountry"), (std::vector<std::string>{"de~mac", "us"}));
}

TEST_F(AppRepositoryTest, SetPlatformMovesFromTheEffectivePlatform) {
    storeUnknownPlatformApp();
    apps.setPlatform(StorePlatform::iphone, AppID{5});
    EXPECT_EQ(keys("appCountry"), (std::vector<std::string>{"de~mac", "us"}));
    run("INSERT INTO tracked VALUES (5, 7, 'us~ipad', '2025-01-09', 'other')");
    apps.setPlatform(StorePlatform::ipad, AppID{5});
    EXPECT_EQ(keys("appCountry"), (std::vector<std::string>{"de~mac", "us~ipad"}));
    // Two rows meet under one key: the moved row replaces the one there.
    EXPECT_EQ(keys("tracked"), (std::vector<std::string>{"de~mac", "us~ipad"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM tracked WHERE country = 'us~ipad' AND notes = 'note' AND addedAt = ?",
                    {at("2025-01-02")}),
              1);
    apps.setPlatform(StorePlatform::mac, AppID{5});
    EXPECT_EQ(keys("appCountry"), (std::vector<std::string>{"de~mac", "us~mac"}));
    EXPECT_EQ(apps.platform(AppID{77}), StorePlatform::iphone);
}

TEST_F(AppRepositoryTest, TemporaryApps) {
    const auto first = apps.createTemporaryApp(StorePlatform::ipad, "US", at("2025-01-01"));
    EXPECT_EQ(first.id, AppID{-1});
    EXPECT_EQ(first.name, "Temporary App 1");
    EXPECT_EQ(first.developerName, "Research");
    EXPECT_EQ(first.isTemporary, true);
    EXPECT_EQ(apps.app(first.id), first);
    EXPECT_EQ(apps.countries(first.id), std::vector<std::string>{"us~ipad"});
    EXPECT_TRUE(apps.allAppsWithOwnership()[0].isOwn);

    apps.upsert(storeApp(123456, "Big"), false, at("2025-01-01"));
    run("INSERT INTO app (id, name, createdAt) VALUES (-4, 'Old research', '2025-01-01')");
    run("DELETE FROM app WHERE id = -1");
    run("UPDATE app SET isTemporary = 1 WHERE id = -4");
    const auto second = apps.createTemporaryApp(StorePlatform::iphone, "de", at("2025-01-01"));
    EXPECT_EQ(second.id, AppID{-5});
    EXPECT_EQ(second.name, "Temporary App 2");

    apps.rename(second.id, " \n\t ");
    EXPECT_EQ(apps.app(second.id)->name, "Temporary App 2");
    apps.rename(second.id, "  Research one \u2028");
    EXPECT_EQ(apps.app(second.id)->name, "Research one");
    apps.rename(AppID{123456}, "Not temporary");
    EXPECT_EQ(apps.app(AppID{123456})->name, "Big");
}

TEST_F(AppRepositoryTest, ATimeOutsideTheStoredYearsIsRefusedAndTheLibraryStaysReadable) {
    apps.upsert(storeApp(1, "One"), false, at("2025-01-01"));
    for (const int year : {10000, -1}) {
        auto app = storeApp(2, "Two");
        app.releaseDate = Date(std::chrono::sys_days(std::chrono::year(year) / 1 / 1));
        EXPECT_THROW(apps.upsert(app, false, at("2025-01-01")), EncodingError) << year;
    }
    EXPECT_EQ(apps.allApps(), std::vector{stored(storeApp(1, "One"))});
}

TEST_F(AppRepositoryTest, ReadsConvertTheRowForgivingly) {
    run("INSERT INTO app (id, name, createdAt, platform, iconURL) VALUES (1, 'alpha', '2025-01-01', 'Iphone', 'not a url'),"
        "(2, 'Beta', '2025-01-01', 'ipad', NULL), (3, 'beta', '2025-01-01', NULL, NULL)");
    const auto all = apps.allApps();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].name, "Beta");
    EXPECT_EQ(all[0].platform, StorePlatform::ipad);
    EXPECT_EQ(all[1].name, "alpha");
    EXPECT_EQ(all[1].platform, std::nullopt);
    EXPECT_EQ(all[1].iconURL, std::nullopt);
    EXPECT_EQ(all[1].isTemporary, false);
    auto unknown = apps.appsWithUnknownPlatform();
    std::sort(unknown.begin(), unknown.end(), [](AppID a, AppID b) { return a.rawValue < b.rawValue; });
    EXPECT_EQ(unknown, (std::vector{AppID{3}}));
    EXPECT_EQ(apps.app(AppID{9}), std::nullopt);
}

TEST_F(AppRepositoryTest, SnapshotsAndTheAppAsACompetitor) {
    apps.upsert(storeApp(1, "One"), false, at("2025-01-01"));
    auto competitor = *apps.competitor(AppID{1}, "us");
    EXPECT_EQ(competitor.ratingCount, 0);
    EXPECT_EQ(competitor.subtitle, std::nullopt);

    auto app = storeApp(1, "One");
    apps.saveMetaSnap(app, "us", "2024-05-03");
    app.ratingCount = 99;
    app.subtitle.reset();
    apps.saveMetaSnap(app, "us", "2024-05-01");
    apps.saveMetaSnap(app, "us", "2024-05-01");
    EXPECT_EQ(count("SELECT COUNT(*) FROM appMetaSnap"), 2);
    const auto history = apps.metaHistory(AppID{1}, "us");
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].date, "2024-05-01");
    EXPECT_EQ(history[0].ratingCount, 99);
    EXPECT_EQ(history[1].title, "One");
    competitor = *apps.competitor(AppID{1}, "us");
    EXPECT_EQ(competitor.ratingCount, 120);
    EXPECT_EQ(competitor.averageRating, 4.25);
    EXPECT_EQ(competitor.subtitle, "Sub");
    EXPECT_EQ(apps.competitor(AppID{2}, "us"), std::nullopt);
    EXPECT_THROW(apps.saveMetaSnap(storeApp(2, "Two"), "us", "2024-05-01"), sql::DatabaseError);
}

// Whether a snapshot's page was read lives in its subtitle column: empty text for a page read
// without a subtitle, no value for a page not read (and for whatever an earlier version wrote
// without one). Read back, both have no subtitle.
TEST_F(AppRepositoryTest, ASubtitleReadAsNoneIsEmptyTextAndOneNotReadIsNoValue) {
    apps.upsert(storeApp(1, "One"), false, at("2025-01-01"));
    auto none = storeApp(1, "One");
    none.subtitle.reset();
    apps.saveMetaSnap(storeApp(1, "One"), "us", "2024-05-01");
    apps.saveMetaSnap(none, "gb", "2024-05-01");
    apps.saveMetaSnap(none, "de", "2024-05-01", false);
    run("INSERT INTO appMetaSnap (appId, country, date, subtitle) VALUES (1, 'fr', '2024-05-01', NULL)");
    EXPECT_EQ(db.read([](sql::Connection& c) {
        return c.fetchColumn<std::optional<std::string>>(
            "SELECT subtitle FROM appMetaSnap WHERE appId = 1 ORDER BY country");
    }),
              (std::vector<std::optional<std::string>>{std::nullopt, std::nullopt, "", "Sub"}));

    const struct {
        const char* country;
        std::optional<std::string> subtitle;
        bool subtitleRead;
    } cases[] = {
        {"us", "Sub", true}, {"gb", std::nullopt, true}, {"de", std::nullopt, false}, {"fr", std::nullopt, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.country);
        const auto history = apps.metaHistory(AppID{1}, c.country);
        ASSERT_EQ(history.size(), 1u);
        EXPECT_EQ(history[0].subtitle, c.subtitle);
        EXPECT_EQ(history[0].subtitleRead, c.subtitleRead);
        EXPECT_EQ(apps.competitor(AppID{1}, c.country)->subtitle, c.subtitle);
    }
}

TEST_F(AppRepositoryTest, RemovingAnAppRemovesWhatHangsOnIt) {
    storeUnknownPlatformApp();
    apps.addCountry(AppID{5}, "us");
    EXPECT_EQ(keys("appCountry").size(), 2u);
    apps.removeApp(AppID{5});
    apps.removeApp(AppID{5});
    for (const char* table :
         {"appCountry", "tracked", "appMetaSnap", "rankPoint", "appKeywordInsight", "keywordTag", "ratingSnap"}) {
        EXPECT_TRUE(keys(table).empty()) << table;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM keyword"), 1);
    EXPECT_THROW(apps.addCountry(AppID{5}, "us"), sql::DatabaseError);
}

} // namespace
} // namespace kestravo
