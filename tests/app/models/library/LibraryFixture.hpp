#pragma once

// The app library over a database file and the loopback fake store: the lookup knows the apps
// given to `knows`, and answers every other identifier with nothing. Faults are made in the
// database itself (a trigger that refuses a statement, a table moved away).

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <map>
#include <mutex>
#include <string>

#include "app/bridge/BackgroundJobs.hpp"
#include "app/library/SidebarViewModel.hpp"
#include "support/StoreFormats.hpp"
#include "support/StoreHarness.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo::testing {

struct LookupApp {
    std::string name;
    // "software" or "mac-software".
    std::string kind = "software";
};

class LibraryFixture : public ::testing::Test {
protected:
    LibraryFixture() {
        net.store.respond("/lookup", [this](const ReceivedRequest& request) { return lookupAnswer(request); });
    }

    // The lookup's answer: the known apps among the identifiers asked for.
    FakeAnswer lookupAnswer(const ReceivedRequest& request) {
        std::vector<Json> results;
        const std::string ids = request.queryValue("id").value_or("");
        std::lock_guard lock(mutex_);
        for (std::size_t start = 0; start < ids.size();) {
            const auto end = std::min(ids.find(',', start), ids.size());
            const auto id = std::stoll(ids.substr(start, end - start));
            if (const auto known = known_.find(id); known != known_.end()) {
                Json app = formats::itunesApp(id, known->second.name);
                app["kind"] = known->second.kind;
                app["supportedDevices"] = Json::array({"iPhone15-iPhone15"});
                results.push_back(std::move(app));
            }
            start = end + 1;
        }
        return FakeAnswer::ok(formats::itunesAnswer(results));
    }

    void knows(std::int64_t id, LookupApp app) {
        std::lock_guard lock(mutex_);
        known_[id] = std::move(app);
    }

    // An app stored directly, as an earlier run would have left it.
    StoreApp stored(std::int64_t id, const std::string& name, bool isOwn,
                    std::optional<StorePlatform> platform = StorePlatform::iphone) const {
        StoreApp app;
        app.id = AppID{id};
        app.name = name;
        app.developerName = name + " Inc.";
        app.platform = platform;
        container.apps().upsert(app, isOwn, net.clock->now());
        return *container.apps().app(app.id);
    }

    void execute(const std::string& sql) const {
        database.write([&](sql::Connection& connection) { connection.executeScript(sql); });
    }
    // Makes every statement of the kind on the table fail with "refused".
    void refuse(const std::string& event, const std::string& table) const {
        execute("CREATE TRIGGER refuse_" + table + " BEFORE " + event + " ON " + table +
                " BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    }

    void loaded() {
        bool done = false;
        model.load([&] { done = true; });
        ASSERT_TRUE(waitUntil([&] { return done; }));
    }

    // Waits until no work is left and nothing more is posted.
    void idle() {
        int quietPolls = 0;
        ASSERT_TRUE(waitUntil([&] {
            drainEvents();
            quietPolls = jobs.unfinished() == 0 ? quietPolls + 1 : 0;
            return quietPolls >= 3;
        }));
    }

    std::vector<std::string> names(const std::vector<StoreApp>& apps) const {
        std::vector<std::string> result;
        for (const auto& app : apps) result.push_back(app.name);
        return result;
    }

    QTemporaryDir folder;
    StoreHarness net;
    AppDatabase database = AppDatabase::onDisk(folder.filePath(QStringLiteral("kestravo.sqlite")).toStdString());
    EngineContainer container{database, net.limiter, net.client, net.clock, net.endpoints()};
    BackgroundJobs jobs;
    SidebarViewModel model{container, jobs, net.clock};

private:
    std::mutex mutex_;
    std::map<std::int64_t, LookupApp> known_;
};

}
