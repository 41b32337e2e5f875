#pragma once

// The world of the library and keyword screens' tests: an application's engine over a database
// file, and the loopback fake store answering searches, lookups and app pages from tables the
// test fills, each of them with a fault the test names.

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/AppEnvironmentHarness.hpp"
#include "store/AppRepository.hpp"
#include "store/TrackingRepository.hpp"
#include "support/StoreFormats.hpp"

namespace kestravo::testing {

// Results of `count` apps with the given apps (identifier to place) at their 1-based places.
inline std::vector<std::int64_t> placed(std::int64_t count, const std::map<std::int64_t, std::int64_t>& places) {
    std::vector<std::int64_t> ids;
    for (std::int64_t place = 1; place <= count; ++place) ids.push_back(500'000 + place);
    for (const auto& [id, place] : places) ids[static_cast<std::size_t>(place - 1)] = id;
    return ids;
}

class AppStoreWorld {
public:
    AppStoreWorld() {
        store().respond("/search", [this](const ReceivedRequest& request) {
            const std::string key = keyOf(request.queryValue("term").value_or(""), request.queryValue("country"));
            std::lock_guard lock(mutex_);
            searched_.push_back(key);
            arrived_.notify_all();
            if (const auto fault = faults_.find(key); fault != faults_.end()) return fault->second;
            std::vector<Json> apps;
            for (const auto id : searches_[key]) apps.push_back(appLocked(id));
            return FakeAnswer::ok(formats::itunesAnswer(apps));
        });
        store().respond("/lookup", [this](const ReceivedRequest& request) {
            std::lock_guard lock(mutex_);
            if (lookupFault_) return *lookupFault_;
            std::vector<Json> apps;
            const std::string ids = request.queryValue("id").value_or("");
            for (std::size_t start = 0; start < ids.size();) {
                const auto end = std::min(ids.find(',', start), ids.size());
                const auto id = std::stoll(ids.substr(start, end - start));
                if (!missing_.contains(id)) apps.push_back(appLocked(id));
                start = end + 1;
            }
            return FakeAnswer::ok(formats::itunesAnswer(apps));
        });
    }

    FakeStore& store() { return harness.net.store; }
    EngineContainer container() const { return harness.container(); }
    const AppDatabase& database() const { return harness.database; }
    Date now() const { return harness.net.clock->now(); }

    // The apps the store returns for the term in the storefront, in order.
    void searchResults(const std::string& term, std::vector<std::int64_t> ids, const std::string& country = "us") {
        std::lock_guard lock(mutex_);
        searches_[keyOf(term, country)] = std::move(ids);
    }
    void searchFault(const std::string& term, FakeAnswer answer, const std::string& country = "us") {
        std::lock_guard lock(mutex_);
        faults_[keyOf(term, country)] = std::move(answer);
    }
    void searchAnswers(const std::string& term, const std::string& country = "us") {
        std::lock_guard lock(mutex_);
        faults_.erase(keyOf(term, country));
    }
    // The store's name of the app; "App <id>" unless set.
    void storeName(std::int64_t id, std::string name) {
        std::lock_guard lock(mutex_);
        names_[id] = std::move(name);
    }
    // Serves the app's artwork from the store, as the store's artwork hosts do, and names it in
    // the app's results; other apps' artwork is on the real artwork host.
    void serveArtwork(std::int64_t id, std::string image) {
        store().answer(artworkPath(id), FakeAnswer::ok(std::move(image), "image/png"));
        std::lock_guard lock(mutex_);
        artwork_.insert(id);
    }
    std::string artworkPath(std::int64_t id) const { return "/image/" + std::to_string(id) + "/512x512bb.png"; }
    void notInLookup(std::int64_t id) {
        std::lock_guard lock(mutex_);
        missing_.insert(id);
    }
    void lookupFault(std::optional<FakeAnswer> answer) {
        std::lock_guard lock(mutex_);
        lookupFault_ = std::move(answer);
    }
    void appPage(std::int64_t id, const std::string& title, const std::optional<std::string>& subtitle,
                 const std::string& country = "us") {
        store().answer("/" + country + "/app/id" + std::to_string(id),
                       FakeAnswer::ok(formats::webPage(formats::webAppData(title, subtitle).dump()), "text/html"));
    }

    // "term@country" of every search, in order of arrival.
    std::vector<std::string> searched() const {
        std::lock_guard lock(mutex_);
        return searched_;
    }
    // Waits until the store was asked for the term (a stalled answer is still on its way).
    bool waitForSearch(const std::string& term, const std::string& country = "us") const {
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, std::chrono::seconds(20),
                                 [&] { return std::ranges::find(searched_, keyOf(term, country)) != searched_.end(); });
    }

    StoreApp addApp(std::int64_t id, const std::string& name, bool own,
                    std::optional<StorePlatform> platform = StorePlatform::iphone) const {
        StoreApp app;
        app.id = AppID{id};
        app.name = name;
        app.developerName = name + " Labs";
        app.platform = platform;
        {
            std::lock_guard lock(mutex_);
            if (artwork_.contains(id)) app.iconURL = harness.net.store.baseUrl() + artworkPath(id);
        }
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

private:
    static std::string keyOf(const std::string& term, const std::optional<std::string>& country) {
        return term + "@" + country.value_or("");
    }
    Json appLocked(std::int64_t id) {
        Json app = formats::itunesApp(id, nameLocked(id));
        if (artwork_.contains(id)) app["artworkUrl512"] = store().baseUrl() + artworkPath(id);
        return app;
    }
    std::string nameLocked(std::int64_t id) const {
        const auto name = names_.find(id);
        return name != names_.end() ? name->second : "App " + std::to_string(id);
    }

    mutable std::mutex mutex_;
    mutable std::condition_variable arrived_;
    std::vector<std::string> searched_;
    std::map<std::string, std::vector<std::int64_t>> searches_;
    std::map<std::string, FakeAnswer> faults_;
    std::map<std::int64_t, std::string> names_;
    std::set<std::int64_t> missing_;
    std::set<std::int64_t> artwork_;
    std::optional<FakeAnswer> lookupFault_;

public:
    // Last, so that the store stops before the tables its answers read.
    AppEnvironmentHarness harness;
};

}
