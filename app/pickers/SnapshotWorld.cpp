/*
 * Builds an engine that answers from memory: a transport, a hint source, an ads client and a
 * sleeper take the places that would otherwise reach the network or wait. emptyEngine joins the
 * transport and the sleeper to an in-memory database, engine adds seeded apps and keywords, and
 * context, Runner and corpus are built over such an engine. The transport and the seeding read the
 * same app table, so a seeded app has the same name in the database and in search results. settle
 * then lets background results arrive.
 */
#include "app/pickers/SnapshotWorld.hpp"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

#include <array>
#include <string_view>

#include "app/context/AppContext.hpp"
#include "models/Json.hpp"
#include "models/Text.hpp"
#include "sources/HttpTransport.hpp"
#include "store/AppRepository.hpp"
#include "store/TagRepository.hpp"

namespace kestravo::SnapshotWorld {

namespace {

struct CannedApp {
    std::int64_t id;
    const char* name;
    const char* developer;
    std::int64_t ratings;
    double average;
};

// The first two entries take their ids from the header's constants, and seed() picks them out by
// those ids. Ids must stay unique, since a lookup returns every entry whose id was asked for.
constexpr std::array<CannedApp, 8> kApps{{{kOwnApp, "Lumo Photo Editor", "Lumo Labs", 18'250, 4.7},
                                          {kCompetitor, "Snap Collage", "Snap Studio", 92'400, 4.6},
                                          {3, "Grid Maker Pro", "Pixel Forge", 5'130, 4.2},
                                          {4, "Photo Grid & Collage", "Brightside Apps", 240'800, 4.8},
                                          {5, "Collage Studio", "Canvas Works", 1'920, 3.9},
                                          {6, "PicFrame", "Moment Apps", 61'000, 4.5},
                                          {7, "Layout Editor", "North Bay", 880, 4.0},
                                          {8, "Mosaic Camera", "Tessera", 12'400, 4.4}}};

// Shapes one table entry like a result of the iTunes Search API. Genre, release date and devices
// are the same for all apps; only the id, names and rating figures differ.
Json itunesApp(const CannedApp& app) {
    return Json{{"trackId", app.id},
                {"trackName", app.name},
                {"artistName", app.developer},
                {"primaryGenreName", "Photo & Video"},
                {"userRatingCount", app.ratings},
                {"averageUserRating", app.average},
                {"releaseDate", "2021-05-12T07:00:00Z"},
                {"kind", "software"},
                {"supportedDevices", Json::array({"iPhone15-iPhone15"})}};
}

// Searches list every canned app in an order that depends on the term; lookups answer the apps
// asked for; everything else is not found.
class CannedTransport final : public HttpTransport {
public:
    // Only the end of the URL's path decides the answer; the host and the other query items are
    // ignored.
    HttpResponse perform(const HttpRequest& request) override {
        const QUrl url(QString::fromStdString(request.url));
        const QUrlQuery query(url);
        Json results = Json::array();
        if (url.path().endsWith(QStringLiteral("/search"))) {
            // The term's hash rotates the table and does not shuffle it: a hash that leaves 3
            // modulo 8 lists apps 4, 5, 6, 7, 8, 1, 2, 3. If i + shift wraps around, the order
            // still holds, because 8 divides the range of std::size_t.
            const auto shift = static_cast<std::size_t>(qHash(query.queryItemValue(QStringLiteral("term"))));
            for (std::size_t i = 0; i < kApps.size(); ++i)
                results.push_back(itunesApp(kApps[(i + shift) % kApps.size()]));
        } else if (url.path().endsWith(QStringLiteral("/lookup"))) {
            // Ids are compared as whole strings and answered in table order: "5,2,99" gives apps 2
            // and 5. Unknown ids are left out, so a lookup that matches nothing is still a 200
            // with a resultCount of 0.
            const QStringList ids = query.queryItemValue(QStringLiteral("id")).split(QLatin1Char(','));
            for (const auto& app : kApps) {
                if (ids.contains(QString::number(app.id))) results.push_back(itunesApp(app));
            }
        } else {
            return {404, {}, {}};
        }
        return {200, {}, Json{{"resultCount", results.size()}, {"results", results}}.dump()};
    }
};

// Apps are stored before their keywords are tracked, and the ids that track() returns are needed
// for the notes and the tag that follow.
void seed(const EngineContainer& engine, Date now) {
    const AppRepository apps(engine.database());
    for (const auto& canned : kApps) {
        // The other six apps exist only in search and lookup answers, not in the database.
        if (canned.id != kOwnApp && canned.id != kCompetitor) continue;
        StoreApp app;
        app.id = AppID{canned.id};
        app.name = canned.name;
        app.developerName = canned.developer;
        app.platform = StorePlatform::iphone;
        apps.upsert(app, canned.id == kOwnApp, now);
        if (canned.id == kCompetitor) {
            // The subtitle is set after the upsert, so it is only the snap saved on the next line
            // that carries it.
            app.subtitle = "Photo grid maker";
            apps.saveMetaSnap(app, "us", "2025-01-06");
        }
    }
    // The repository assigns this id, and kTemporaryApp in the header counts on it being -1.
    const StoreApp temporary = apps.createTemporaryApp(StorePlatform::iphone, "us", now);
    const auto ids =
        engine.tracking().track(AppID{kOwnApp}, {"photo editor", "collage maker", "photo grid"}, "us", now);
    // The ids are read in the order of the terms passed to track(): ids[0] stands for "photo
    // editor" and ids[2] for "photo grid".
    engine.tracking().setNotes(AppID{kOwnApp}, ids[0], "us", "Main term");
    TagRepository(engine.database()).add("Core", {ids[0], ids[2]}, AppID{kOwnApp}, "us", now);
    engine.tracking().track(temporary.id, {"photo filters", "grid layout"}, "us", now);
    engine.tracking().track(temporary.id, {"photo filters"}, "de", now);
}

// Canned answers come at once, so no request waits for its turn or a retry.
class NoWait final : public Sleeper {
public:
    void sleep(double) const override {}
};

constexpr std::array<const char*, 8> kHintTerms{"photo editor", "photo collage", "photo grid",  "collage maker",
                                                "grid layout",  "picture frame", "pic collage", "mosaic camera"};

class CannedHints final : public HintsProviding {
public:
    std::vector<SearchHint> hints(const std::string& term, const std::string&) const override {
        std::vector<SearchHint> found;
        for (const char* hint : kHintTerms) {
            // Only the typed term is lowered, so entries in kHintTerms must be lower case to
            // match. "Pic" finds "picture frame" and "pic collage"; an empty term finds all eight,
            // since every string starts with the empty one.
            if (std::string_view(hint).starts_with(text::lowercase(term))) found.push_back({hint, std::nullopt});
        }
        return found;
    }
};

class UnconnectedAppleAds final : public AppleAdsClienting {
public:
    std::vector<AdAccount> adAccounts() override { throw refusal(); }
    std::string send(const std::string&, const std::string&, const std::optional<std::string>&) override {
        throw refusal();
    }

private:
    // Built in one place so that both calls fail with the same transport error, which callers can
    // handle as they would a lost connection.
    static AppleAdsError refusal() { return AppleAdsError::transport("snapshot mode connects to nothing"); }
};

}

EngineContainer emptyEngine(std::shared_ptr<const NowProvider> now) {
    return EngineContainer(std::make_shared<CannedTransport>(), AppDatabase::inMemory(), std::move(now),
                           std::make_shared<NoWait>());
}

EngineContainer engine() {
    auto now = std::make_shared<SystemNow>();
    EngineContainer container = emptyEngine(now);
    seed(container, now->now());
    return container;
}

// scheduler_ is declared before jobs_, and members are destroyed in reverse order. Swapping the
// two declarations would destroy the scheduler while jobs could still be using it.
Runner::Runner(const EngineContainer& engine, QObject* owner)
    : QObject(owner),
      scheduler_(engine.database(), engine.keywordReadService(), std::make_shared<SystemNow>(),
                 std::make_shared<NoWait>()) {}

CorpusService corpus(const EngineContainer& engine) {
    return CorpusService(engine.database(), std::make_shared<CannedHints>(), {}, std::nullopt,
                         std::make_shared<SystemNow>());
}

std::shared_ptr<AppleAdsClienting> unconnectedAppleAds() { return std::make_shared<UnconnectedAppleAds>(); }

AppContext* context(EngineContainer engine, QObject* parent) {
    // Kept on the heap because the settings file lies inside it: QTemporaryDir removes its folder
    // when destroyed, so a local one would be gone on return.
    auto* folder = new QTemporaryDir();
    auto* context = new AppContext(std::move(engine), UserDefaults(folder->filePath(QStringLiteral("Kestravo.conf"))),
                                   std::make_shared<SystemNow>(), std::nullopt, DefaultsWriter::kGather, parent);
    // QObject emits destroyed from its own destructor, after that of AppContext has run, so the
    // folder outlasts anything the context does with its settings while closing.
    QObject::connect(context, &QObject::destroyed, [folder] { delete folder; });
    return context;
}

// The condition is tested first, so no events are processed if it already holds. Running out of
// time is not reported; a caller that needs to know must test the condition again.
void settle(const std::function<bool()>& ready) {
    const QDeadlineTimer deadline(5000);
    while (!ready() && !deadline.hasExpired()) {
        // The 50 ms limit on a pass brings control back to the loop, so a steady stream of events
        // cannot keep the condition and the deadline from being looked at.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
}

}
