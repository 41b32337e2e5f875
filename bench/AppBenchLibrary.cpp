#include "bench/AppBenchLibrary.hpp"

#include <QBuffer>
#include <QColor>
#include <QImage>

#include <map>
#include <string>
#include <vector>

#include "app/shell/SampleData.hpp"
#include "engine/EngineContainer.hpp"
#include "models/DayKey.hpp"
#include "store/SearchReadRepository.hpp"

namespace kestravo::bench {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kHistoryDays = 365;
constexpr int kReadDays = 7;
constexpr int kCompetitorPool = 100;
constexpr int kCompetitorLists = 50;

fs::path libraryFolder() {
    const fs::path folder = KESTRAVO_BENCH_LIBRARIES;
    fs::create_directories(folder);
    return folder;
}

// Icons on the same closed port, read from the disk cache as on a warm start.
std::string iconUrl(int app) {
    return "http://127.0.0.1:9/image/thumb/Purple126/v4/ab/cd/" + std::to_string(app) +
           "/AppIcon-0-0-1x_U007emarketing-0-7-0-85-220.png/100x100bb.jpg";
}

void cacheIcons() {
    QImage image(100, 100, QImage::Format_RGB32);
    const auto cache = libraryIcons();
    for (int app = 0; app < kCompetitorPool; ++app) {
        image.fill(QColor::fromHsv(app * 360 / kCompetitorPool, 160, 220));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        cache.write(iconUrl(app), std::string_view(png.constData(), std::size_t(png.size())));
    }
}

// The list's 25 competitors, a window on the pool that starts at `first`, and 200 ranked ids.
RankedSearch templateRead(int first, Date fetchedAt) {
    std::vector<Competitor> competitors;
    std::vector<AppID> ids;
    for (int i = 0; i < int(RankedSearch::maxCompetitors); ++i) {
        const int app = (first + i) % kCompetitorPool;
        competitors.push_back({AppID{500'000'000 + app}, "Some Great App Name " + std::to_string(app),
                               "Developer Studio Ltd " + std::to_string(app), 300'000'000 + app, iconUrl(app),
                               12'345 + app, 4.5678, Date(std::chrono::seconds(1'500'000'000 + app)), 6000 + app % 20,
                               "The best subtitle for app " + std::to_string(app)});
        ids.push_back(competitors.back().id);
    }
    while (ids.size() < RankedSearch::maxRankedIds) ids.push_back(AppID{700'000'000 + std::int64_t(ids.size())});
    return RankedSearch("x", "us", fetchedAt, ids, competitors, 200, SearchSource::appStoreSSR);
}

// The year of history, copied across the tracked keywords in the database itself: the sample data
// gives the rows of today (a score) and the last week (positions); `day` lists the year's days and
// `template` the competitor lists of the reads.
constexpr const char* kHistory = R"sql(
INSERT OR IGNORE INTO rankPoint (appId, keywordId, country, day, position)
SELECT t.appId, t.keywordId, t.country, d.day,
       CASE WHEN t.keywordId % 7 = 3 OR (t.keywordId + d.back) % 23 = 0 THEN NULL
            ELSE 1 + (t.keywordId * 13 + d.back * 3 + (d.back / 30) * 17) % 180 END
FROM tracked t CROSS JOIN day d ORDER BY t.appId, t.keywordId, t.country, d.day;
INSERT OR IGNORE INTO keywordScore
SELECT s.keywordId, s.country, d.day, 5 + (s.keywordId * 37 + d.back / 7) % 90, s.popSource, s.popInternal,
       s.popApple, s.popCap, 10 + (s.keywordId * 53 + d.back / 5) % 85, s.difficultySubScores, s.flags,
       s.formulaVersion
FROM keywordScore s CROSS JOIN day d WHERE d.back > 0 ORDER BY s.keywordId, s.country, d.day;
INSERT OR IGNORE INTO appKeywordInsight
SELECT t.appId, t.keywordId, t.country, d.day, 1 + (t.keywordId * 13) % 180, 'modeled', 1.5, 9.5,
       (t.keywordId * 7 + d.back / 7) % 101,
       CASE t.keywordId % 4 WHEN 0 THEN 'sweetSpot' WHEN 1 THEN 'goodTarget' WHEN 2 THEN 'supporting' ELSE 'skip' END
FROM tracked t CROSS JOIN day d ORDER BY t.appId, t.keywordId, t.country, d.day;
)sql";
constexpr const char* kReads = R"sql(
INSERT OR IGNORE INTO searchRead (keywordId, country, day, fetchedAt, source, resultCount, rankedIds, competitors)
SELECT k.keywordId, k.country, d.day, d.day || substr(r.fetchedAt, 11), r.source, r.resultCount, r.rankedIds,
       r.competitors
FROM (SELECT DISTINCT keywordId, country FROM tracked) k CROSS JOIN day d
JOIN template r ON r.n = k.keywordId % (SELECT count(*) FROM template)
WHERE d.back < ?
)sql";

// The sample library of `keywords` keywords and the small app, with a year of daily history: the
// own apps' positions (a slow drift, a weekly wiggle, one keyword in seven and one day in 23 out
// of the top 200), scores and insights every day, and a search read with 25 competitors (one of
// 50 lists over 100 apps) on each of the last 7 days. Every row of today is there and every score
// is of the current formula, so that a start has nothing to fetch or rescore.
void makeLibrary(const fs::path& file, int keywords) {
    const Date now = SystemNow().now();
    const std::string today = DayKey::from(now);
    const auto container = EngineContainer::open(file, offlineEndpoints());
    const auto& db = container.database();
    SampleData::seed(container, keywords, now);
    StoreApp small;
    small.id = kSmallApp;
    small.name = "Tiny Timer";
    small.developerName = "Northwind Labs";
    small.platform = StorePlatform::iphone;
    container.apps().upsert(small, true, now);
    const auto smallTerms = db.read([](sql::Connection& c) {
        std::vector<std::string> terms;
        c.forEachRow("SELECT term FROM keyword ORDER BY id LIMIT ?", {kSmallAppKeywords},
                     [&](const sql::Row& row) { terms.push_back(row.get<std::string>("term")); });
        return terms;
    });
    container.tracking().track(kSmallApp, smallTerms, "us", now);
    const auto fetchedAt = *DayKey::date(today) + 6h;
    for (int list = 0; list < kCompetitorLists; ++list) {
        SearchReadRepository(db).upsert(templateRead(list * kCompetitorPool / kCompetitorLists, fetchedAt), list + 1);
    }
    db.write([&](sql::Connection& c) {
        c.execute("UPDATE keywordScore SET formulaVersion = ?", {container.scoring().formulaVersion()});
        c.executeScript("CREATE TEMP TABLE day (day TEXT PRIMARY KEY, back INTEGER NOT NULL);"
                        "CREATE TEMP TABLE template AS SELECT row_number() OVER (ORDER BY keywordId) - 1 AS n, "
                        "fetchedAt, source, resultCount, rankedIds, competitors FROM searchRead");
        for (int back = 0; back < kHistoryDays; ++back) {
            c.execute("INSERT INTO day VALUES (?, ?)", {*DayKey::adding(-back, today), back});
        }
        c.executeScript(kHistory);
        c.execute(kReads, {kReadDays});
        c.executeScript("DROP TABLE temp.day; DROP TABLE temp.template");
    });
    db.writer().writeWithoutTransaction([](sql::Connection& c) { c.executeScript("PRAGMA wal_checkpoint(TRUNCATE)"); });
}

// The file of the library of `keywords` keywords made on `day`.
fs::path libraryFile(int keywords, const std::string& day) {
    return libraryFolder() / ("library-" + std::to_string(keywords) + "-" + day + ".sqlite");
}

// Libraries of the size made on other days, which a start could not use as they are: their rows of
// today are missing.
void removeStaleLibraries(int keywords, const fs::path& current) {
    const std::string prefix = "library-" + std::to_string(keywords) + "-";
    for (const auto& entry : fs::directory_iterator(libraryFolder())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && entry.path() != current) fs::remove(entry.path());
    }
}

}

SourceEndpoints offlineEndpoints() {
    const std::string closed = "http://127.0.0.1:9";
    return {closed, closed, closed, closed, closed};
}

IconDiskCache libraryIcons() { return IconDiskCache(libraryFolder() / "icons"); }

const fs::path& library(int keywords) {
    static std::map<int, fs::path> made;
    if (const auto found = made.find(keywords); found != made.end()) return found->second;
    const auto file = libraryFile(keywords, DayKey::from(SystemNow().now()));
    if (!fs::exists(file)) {
        removeStaleLibraries(keywords, file);
        // Made under another name, so that an interrupted run leaves no half-made library.
        const auto making = fs::path(file.string() + ".making");
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(making.string() + suffix);
        makeLibrary(making, keywords);
        fs::rename(making, file);
        cacheIcons();
    }
    return made.emplace(keywords, file).first->second;
}

}
