#pragma once

// The storefront picker: every storefront of the catalog with its indexed languages, the current
// one marked, and how many keywords the selected app tracks in each for its platform; searched
// by name or code and sorted by name or by those counts. Choosing one hands its code to whoever
// presents the picker.

#include <QObject>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/bridge/BackgroundSlot.hpp"
#include "engine/EngineContainer.hpp"
#include "models/AppID.hpp"
#include "models/CountryCatalog.hpp"
#include "models/StoreMarket.hpp"

namespace kestravo {

struct StorePickerRow {
    Country country;
    // Keywords the app tracks in this storefront for its platform.
    std::int64_t count = 0;
    bool isCurrent = false;
    // The indexed languages, joined by ", ".
    std::string languages;
};

class StorePickerModel : public QObject {
    Q_OBJECT

public:
    enum class Sort { alphabetical, mostKeywords };
    static std::string title(Sort sort);

    // The selection of the window it is presented for: the app (if any), the current storefront
    // code and the app's platform.
    StorePickerModel(EngineContainer container, std::optional<AppID> appId, std::string selectedCountry,
                     StorePlatform platform, QObject* parent = nullptr);

    const std::string& search() const { return search_; }
    void setSearch(std::string search);
    Sort sort() const { return sort_; }
    void setSort(Sort sort);
    const std::map<std::string, std::int64_t>& counts() const { return counts_; }
    // "iPhone App Store", "iPad App Store", "Mac App Store".
    std::string footer() const;

    // The storefronts whose name or code contains the search (any case), in the chosen order.
    const std::vector<StorePickerRow>& rows() const { return rows_; }

    // Reads the app's tracked counts in the background; a failure leaves every count at 0.
    void loadCounts();
    void choose(const std::string& code);
    // Return in the search field: chooses the first row; false when there is none.
    bool chooseFirst();

Q_SIGNALS:
    void rowsChanged();
    void chosen(const QString& code);

private:
    void rebuild();

    EngineContainer container_;
    std::optional<AppID> appId_;
    std::string selectedCountry_;
    StorePlatform platform_;
    std::string search_;
    Sort sort_ = Sort::mostKeywords;
    std::map<std::string, std::int64_t> counts_;
    std::vector<StorePickerRow> rows_;
    BackgroundSlot countsLoad_;
};

}
