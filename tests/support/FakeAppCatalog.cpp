/*
 * Plays an app store's catalog for tests, answering search and lookup requests on a FakeStore from
 * tables the test fills. The handlers read the tables at each request, so a setter called after
 * serveOn counts from the next request on. Artwork and app pages are instead registered on the
 * store as fixed answers, which is why those calls need serveOn first and throw without it. One
 * mutex guards the tables, and the handlers share their ownership, so they stay valid even if the
 * catalog is destroyed before the store.
 */
#include "support/FakeAppCatalog.hpp"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>

#include "support/StoreFormats.hpp"

namespace kestravo::testing {

namespace {

// Setters and the search handler must build the key the same way, "photo@us" for photo in us. A
// request without a country gets the same key as one with an empty country.
std::string keyOf(const std::string& term, const std::optional<std::string>& country) {
    return term + "@" + country.value_or("");
}

std::string pagePath(std::int64_t id, const std::string& country) {
    return "/" + country + "/app/id" + std::to_string(id);
}

}

struct FakeAppCatalog::Tables {
    mutable std::mutex mutex;
    mutable std::condition_variable arrived;
    std::string artworkBase;
    std::vector<std::string> searched;
    std::map<std::string, std::vector<std::int64_t>> searches;
    std::map<std::string, FakeAnswer> searchFaults;
    std::map<std::int64_t, std::string> names;
    std::map<std::int64_t, std::string> descriptions;
    std::set<std::int64_t> missing;
    std::set<std::int64_t> artwork;
    std::optional<FakeAnswer> lookupFault;

    // The app as searches and lookups list it; the mutex is held.
    Json appLocked(std::int64_t id) const {
        // An app needs no setup to be listed: without a stored name, id 7 is called "App 7".
        const auto name = names.find(id);
        Json app = formats::itunesApp(id, name != names.end() ? name->second : "App " + std::to_string(id));
        if (artwork.contains(id)) app["artworkUrl512"] = artworkBase + artworkPath(id);
        return app;
    }

    FakeAnswer search(const ReceivedRequest& request) {
        const std::string key = keyOf(request.queryValue("term").value_or(""), request.queryValue("country"));
        std::lock_guard lock(mutex);
        // Recorded before the fault is looked up, so a search answered with a fault also counts
        // for searched and waitForSearch.
        searched.push_back(key);
        arrived.notify_all();
        if (const auto fault = searchFaults.find(key); fault != searchFaults.end()) return fault->second;
        std::vector<Json> apps;
        // A term without results gets an empty list through operator[] and a normal answer with no
        // apps, not an error.
        for (const auto id : searches[key]) apps.push_back(appLocked(id));
        return FakeAnswer::ok(formats::itunesAnswer(apps));
    }

    FakeAnswer lookup(const ReceivedRequest& request) const {
        std::lock_guard lock(mutex);
        if (lookupFault) return *lookupFault;
        std::vector<Json> apps;
        const std::string ids = request.queryValue("id").value_or("");
        // Splits the ids at the commas; for the last one find gives npos, which min cuts to the
        // length. "12,34" yields 12 from 0 to 2 and 34 from 3 to 5, and start 6 ends the loop.
        for (std::size_t start = 0; start < ids.size();) {
            const auto end = std::min(ids.find(',', start), ids.size());
            const auto id = std::stoll(ids.substr(start, end - start));
            // A missing app is left out of lookups only; searches still list it. Descriptions,
            // too, are added to lookups alone.
            if (!missing.contains(id)) {
                auto app = appLocked(id);
                if (const auto description = descriptions.find(id); description != descriptions.end())
                    app["description"] = description->second;
                apps.push_back(std::move(app));
            }
            start = end + 1;
        }
        return FakeAnswer::ok(formats::itunesAnswer(apps));
    }
};

FakeAppCatalog::FakeAppCatalog() : tables_(std::make_shared<Tables>()) {}

void FakeAppCatalog::serveOn(FakeStore& store) {
    store_ = &store;
    {
        // The lock ends with this block, so the tables are not held while the handlers are
        // registered.
        std::lock_guard lock(tables_->mutex);
        tables_->artworkBase = store.baseUrl();
    }
    store.respond("/search", [tables = tables_](const ReceivedRequest& request) { return tables->search(request); });
    store.respond("/lookup", [tables = tables_](const ReceivedRequest& request) { return tables->lookup(request); });
}

FakeStore& FakeAppCatalog::servedStore() const {
    if (!store_) throw std::logic_error("the catalog is served on no store yet");
    return *store_;
}

void FakeAppCatalog::searchResults(const std::string& term, std::vector<std::int64_t> ids, const std::string& country) {
    std::lock_guard lock(tables_->mutex);
    tables_->searches[keyOf(term, country)] = std::move(ids);
}

void FakeAppCatalog::searchFault(const std::string& term, FakeAnswer answer, const std::string& country) {
    std::lock_guard lock(tables_->mutex);
    tables_->searchFaults[keyOf(term, country)] = std::move(answer);
}

void FakeAppCatalog::searchAnswers(const std::string& term, const std::string& country) {
    std::lock_guard lock(tables_->mutex);
    // Ends the fault only; results set for the term are kept and are served again.
    tables_->searchFaults.erase(keyOf(term, country));
}

void FakeAppCatalog::storeName(std::int64_t id, std::string name) {
    std::lock_guard lock(tables_->mutex);
    tables_->names[id] = std::move(name);
}

void FakeAppCatalog::storeDescription(std::int64_t id, std::string description) {
    std::lock_guard lock(tables_->mutex);
    tables_->descriptions[id] = std::move(description);
}

void FakeAppCatalog::serveArtwork(std::int64_t id, std::string image) {
    // The image is registered before the id is marked, so no answer names an artwork address that
    // the store does not serve yet.
    servedStore().answer(artworkPath(id), FakeAnswer::ok(std::move(image), "image/png"));
    std::lock_guard lock(tables_->mutex);
    tables_->artwork.insert(id);
}

bool FakeAppCatalog::servesArtwork(std::int64_t id) const {
    std::lock_guard lock(tables_->mutex);
    return tables_->artwork.contains(id);
}

void FakeAppCatalog::notInLookup(std::int64_t id) {
    std::lock_guard lock(tables_->mutex);
    tables_->missing.insert(id);
}

void FakeAppCatalog::lookupFault(std::optional<FakeAnswer> answer) {
    std::lock_guard lock(tables_->mutex);
    // nullopt ends the fault, and lookups answer from the tables again.
    tables_->lookupFault = std::move(answer);
}

void FakeAppCatalog::appPage(std::int64_t id, const std::string& title, const std::optional<std::string>& subtitle,
                             const std::string& country) {
    servedStore().answer(pagePath(id, country),
                         FakeAnswer::ok(formats::webPage(formats::webAppData(title, subtitle).dump()), "text/html"));
}

void FakeAppCatalog::appPageFault(std::int64_t id, FakeAnswer answer, const std::string& country) {
    servedStore().answer(pagePath(id, country), std::move(answer));
}

std::vector<std::string> FakeAppCatalog::searched() const {
    std::lock_guard lock(tables_->mutex);
    return tables_->searched;
}

bool FakeAppCatalog::waitForSearch(const std::string& term, const std::string& country) const {
    // Looks through all searches so far, so one that arrived before the call returns true at once;
    // otherwise each new search wakes the check until kArrivalLimit has passed, which gives false.
    std::unique_lock lock(tables_->mutex);
    return tables_->arrived.wait_for(lock, kArrivalLimit, [&] {
        return std::ranges::find(tables_->searched, keyOf(term, country)) != tables_->searched.end();
    });
}

}
