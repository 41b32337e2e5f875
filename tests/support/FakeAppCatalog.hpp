#pragma once

// The App Store's searches and lookups as the fake store answers them: apps found for a term in a
// storefront, the names, descriptions and artwork lookups give, and any of them with a fault the
// test names. A test's world serves the catalog on its store once the store exists.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/FakeStore.hpp"

namespace kestravo::testing {

class FakeAppCatalog {
public:
    FakeAppCatalog();

    // Answers `/search` and `/lookup` of the store from the catalog from now on.
    void serveOn(FakeStore& store);

    // The apps the store returns for the term in the storefront, in order.
    void searchResults(const std::string& term, std::vector<std::int64_t> ids, const std::string& country = "us");
    void searchFault(const std::string& term, FakeAnswer answer, const std::string& country = "us");
    void searchAnswers(const std::string& term, const std::string& country = "us");
    // The store's name of the app (lookups and searches); "App <id>" unless set.
    void storeName(std::int64_t id, std::string name);
    // The app's description, in lookups only.
    void storeDescription(std::int64_t id, std::string description);
    // Serves the app's artwork from the store, as the store's artwork hosts do, and names it in
    // the app's results; other apps' artwork is on the real artwork host.
    void serveArtwork(std::int64_t id, std::string image);
    bool servesArtwork(std::int64_t id) const;
    static std::string artworkPath(std::int64_t id) { return "/image/" + std::to_string(id) + "/512x512bb.png"; }
    // The lookup leaves the app out.
    void notInLookup(std::int64_t id);
    void lookupFault(std::optional<FakeAnswer> answer);
    void appPage(std::int64_t id, const std::string& title, const std::optional<std::string>& subtitle,
                 const std::string& country = "us");
    void appPageFault(std::int64_t id, FakeAnswer answer, const std::string& country = "us");

    // "term@country" of every search, in order of arrival.
    std::vector<std::string> searched() const;
    // Waits until the store was asked for the term (a stalled answer is still on its way).
    bool waitForSearch(const std::string& term, const std::string& country = "us") const;

    static constexpr auto kArrivalLimit = std::chrono::seconds(20);

private:
    struct Tables;

    FakeStore& servedStore() const;

    // Shared with the store's routes, which may answer until the store stops.
    std::shared_ptr<Tables> tables_;
    FakeStore* store_ = nullptr;
};

}
