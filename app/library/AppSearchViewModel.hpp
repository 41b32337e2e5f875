#pragma once

// The App Store search behind the search panel: text is searched through the iTunes search
// service, an App Store link or a bare identifier is looked up instead, in a storefront and
// platform. Only the latest search counts: starting one cancels the one before it down to its
// request, and an outcome that a newer search overtook is never shown.

#include <QObject>

#include <cstdint>
#include <optional>
#include <unordered_set>
#include <string>
#include <vector>

#include "app/bridge/BackgroundSlot.hpp"
#include "engine/EngineContainer.hpp"
#include "models/StoreApp.hpp"

namespace kestravo {

class AppSearchViewModel : public QObject {
    Q_OBJECT

public:
    static constexpr std::int64_t kResultLimit = 100;

    struct Result {
        // The app's place in the App Store's order for this search; 1 for an app looked up.
        std::int64_t rank = 0;
        StoreApp app;
        friend bool operator==(const Result&, const Result&) = default;
    };

    explicit AppSearchViewModel(EngineContainer container, QObject* parent = nullptr);

    const std::string& query() const { return query_; }
    void setQuery(std::string query);
    // A storefront code, lower case.
    const std::string& country() const { return country_; }
    void setCountry(std::string country);
    StorePlatform platform() const { return platform_; }
    void setPlatform(StorePlatform platform);
    const std::vector<Result>& results() const { return results_; }
    bool isSearching() const { return searching_; }
    // "Search failed: …" of the latest search, until a search with text starts.
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }
    // The apps the library tracks already (the panel fills it).
    const std::unordered_set<AppID>& existingIds() const { return existingIds_; }
    void setExistingIds(std::unordered_set<AppID> ids);

    // Searches the query in the storefront and platform, or clears the results when it is blank;
    // returns at once.
    void search();
    // The app's page on the App Store's web site in the model's storefront; none when the text
    // forms no address.
    std::optional<std::string> appStoreURL(AppID id) const;

Q_SIGNALS:
    void queryChanged();
    void countryChanged();
    void platformChanged();
    void resultsChanged();
    void searchingChanged();
    void errorMessageChanged();
    void existingIdsChanged();

private:
    void setResults(std::vector<Result> results);
    void setSearching(bool searching);
    void setErrorMessage(std::optional<std::string> message);

    EngineContainer container_;
    std::string query_;
    std::string country_ = "us";
    StorePlatform platform_ = StorePlatform::iphone;
    std::vector<Result> results_;
    bool searching_ = false;
    std::optional<std::string> errorMessage_;
    std::unordered_set<AppID> existingIds_;
    BackgroundSlot search_;
};

}
