#pragma once

// The research services' world in a test: an engine over an in-memory database and the fake
// store in virtual time. The store answers searches, lookups and app pages from the catalog, and
// hints from a table the test fills, any of them with a fault the test names.

#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <ostream>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/EngineContainer.hpp"
#include "models/DayKey.hpp"
#include "sources/SearchHintsAdapter.hpp"
#include "store/AppRepository.hpp"
#include "support/FakeAppCatalog.hpp"
#include "support/StoreFormats.hpp"
#include "support/StoreHarness.hpp"

namespace kestravo::testing {

inline constexpr const char* kHintsPath = "/WebObjects/MZSearchHints.woa/wa/hints";

// The three ways a store answer goes wrong that the research jobs meet.
struct StoreFault {
    const char* name;
    FakeAnswer answer;
};
inline std::vector<StoreFault> storeFaults() {
    return {{"rateLimited", FakeAnswer::status429("30")},
            {"serverError", FakeAnswer::failure(500, "down")},
            {"malformedAnswer", FakeAnswer::ok("{\"results\": [")}};
}
inline void PrintTo(const StoreFault& fault, std::ostream* out) { *out << fault.name; }
inline std::string faultName(const ::testing::TestParamInfo<StoreFault>& info) { return info.param.name; }

class ResearchStoreTest : public ::testing::Test, public FakeAppCatalog {
protected:
    ResearchStoreTest() {
        serveOn(store());
        store().respond(kHintsPath, [this](const ReceivedRequest& request) {
            const std::string key = request.queryValue("term").value_or("");
            std::lock_guard lock(mutex_);
            hinted_.insert(key);
            arrived_.notify_all();
            if (const auto fault = hintFaults_.find(key); fault != hintFaults_.end()) return fault->second;
            std::vector<std::pair<std::string, std::optional<std::string>>> entries;
            for (const auto& term : hints_[key]) entries.emplace_back(term, "3");
            return FakeAnswer::ok(formats::hintsPlist(entries), "text/xml");
        });
    }

    FakeStore& store() { return harness.store; }
    std::string today() const { return DayKey::from(harness.clock->now()); }

    void hints(const std::string& prefix, std::vector<std::string> terms) {
        std::lock_guard lock(mutex_);
        hints_[prefix] = std::move(terms);
    }
    void hintFault(const std::string& prefix, FakeAnswer answer) {
        std::lock_guard lock(mutex_);
        hintFaults_[prefix] = std::move(answer);
    }

    bool waitForHints(const std::string& prefix) {
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, kArrivalLimit, [&] { return hinted_.contains(prefix); });
    }

    // The values of one query item of every request to the path, in order of arrival.
    std::vector<std::string> asked(const std::string& path, const std::string& item = "term") const {
        std::vector<std::string> values;
        for (const auto& request : harness.store.received(path))
            values.push_back(request.queryValue(item).value_or(""));
        return values;
    }
    // Each asked value once, in order of first arrival (retries leave no trace).
    std::vector<std::string> askedOnce(const std::string& path, const std::string& item = "term") const {
        std::vector<std::string> values;
        for (auto& value : asked(path, item)) {
            if (std::ranges::find(values, value) == values.end()) values.push_back(std::move(value));
        }
        return values;
    }
    std::int64_t count(const std::string& query, const sql::Arguments& arguments = {}) const {
        return db.read([&](sql::Connection& c) { return c.fetchOne<std::int64_t>(query, arguments).value_or(-1); });
    }

    void addApp(std::int64_t id, const std::string& name, const std::string& developer, bool own = false) const {
        StoreApp app;
        app.id = AppID{id};
        app.name = name;
        app.developerName = developer;
        app.primaryGenreId = 6008;
        AppRepository(db).upsert(app, own, harness.clock->now());
    }
    void snapshot(std::int64_t id, const std::optional<std::string>& title, const std::optional<std::string>& subtitle,
                  const std::string& day, const std::string& country = "us") const {
        StoreApp app;
        app.id = AppID{id};
        app.name = title.value_or("");
        app.subtitle = subtitle;
        AppRepository(db).saveMetaSnap(app, country, day);
        if (!title) {
            db.write([&](sql::Connection& c) {
                c.execute("UPDATE appMetaSnap SET title = NULL WHERE appId = ? AND country = ? AND date = ?",
                          {id, country, day});
            });
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::set<std::string> hinted_;
    std::map<std::string, std::vector<std::string>> hints_;
    std::map<std::string, FakeAnswer> hintFaults_;

protected:
    // Declared after the tables the store's answers read, so the store stops first.
    StoreHarness harness;
    AppDatabase db = AppDatabase::inMemory();
    EngineContainer engine{db, harness.limiter, harness.client, harness.clock, harness.endpoints()};
    std::shared_ptr<const HintsProviding> hintsAdapter =
        std::make_shared<SearchHintsAdapter>(harness.client, harness.endpoints());
};

}
