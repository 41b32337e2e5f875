/*
 * Turns the storefront catalog, the search text, the sort order and the tracked counts into one
 * list of rows. A change to one of these inputs ends in rebuild(), which makes the whole list anew
 * and emits rowsChanged, so references into rows() do not survive it. Counts come later from a
 * background read, and until then they are 0. Choosing a row only emits a signal and leaves the
 * model as it was.
 */
#include "app/pickers/StorePickerModel.hpp"

#include <QString>

#include <algorithm>

#include "models/StoreLanguages.hpp"

namespace kestravo {

namespace {

// Compares as QString, so that case is also ignored for letters outside ASCII.
bool containsIgnoringCase(const std::string& text, const std::string& part) {
    return QString::fromStdString(text).contains(QString::fromStdString(part), Qt::CaseInsensitive);
}

std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const auto& part : parts) text += (text.empty() ? "" : ", ") + part;
    return text;
}

}

std::string StorePickerModel::title(Sort sort) { return sort == Sort::alphabetical ? "Alphabetical" : "Most keywords"; }

StorePickerModel::StorePickerModel(EngineContainer container, std::optional<AppID> appId, std::string selectedCountry,
                                   StorePlatform platform, QObject* parent)
    : QObject(parent),
      container_(std::move(container)),
      appId_(appId),
      selectedCountry_(std::move(selectedCountry)),
      platform_(platform) {
    // Rows can be read straight after construction, before loadCounts() is called.
    rebuild();
}

void StorePickerModel::setSearch(std::string search) {
    // An unchanged text returns early, which spares the views a reset.
    if (search == search_) return;
    search_ = std::move(search);
    rebuild();
}

void StorePickerModel::setSort(Sort sort) {
    if (sort == sort_) return;
    sort_ = sort;
    rebuild();
}

std::string StorePickerModel::footer() const { return std::string(label(platform_)) + " App Store"; }

void StorePickerModel::loadCounts() {
    if (!appId_) return;
    // The background read works on its own copies of the tracking service and the app id and
    // touches no member; counts_ and the rows change only in the handlers below.
    countsLoad_.start([tracking = container_.tracking(), app = *appId_] { return tracking.keywordCounts(app); },
                      [this](std::map<std::string, std::int64_t> counts) {
                          counts_ = std::move(counts);
                          rebuild();
                      },
                      [this](const std::exception_ptr&) {
                          // Counts from an earlier load are dropped too, so a failed reload shows
                          // zeros and not old figures.
                          counts_.clear();
                          rebuild();
                      });
}

void StorePickerModel::choose(const std::string& code) { Q_EMIT chosen(QString::fromStdString(code)); }

bool StorePickerModel::chooseFirst() {
    if (rows_.empty()) return false;
    choose(rows_.front().country.code);
    return true;
}

void StorePickerModel::rebuild() {
    rows_.clear();
    for (const Country& country : CountryCatalog::all()) {
        if (!search_.empty() && !containsIgnoringCase(country.name, search_) &&
            !containsIgnoringCase(country.code, search_)) {
            continue;
        }
        // Counts are found under the key of storefront and platform together. A storefront missing
        // from the map has no tracked keywords and gets 0.
        const auto count = counts_.find(StoreMarket(country.code, platform_).key());
        rows_.push_back({country, count == counts_.end() ? 0 : count->second, country.code == selectedCountry_,
                         joined(StoreLanguages::languages(country.code))});
    }
    // Plain code-point order of the names, not the user's collation.
    std::ranges::stable_sort(rows_, [this](const StorePickerRow& a, const StorePickerRow& b) {
        // Equal counts fall through to the name. With 12 for us, 4 for gb and 2 for de, those
        // three lead and the storefronts at 0 follow by name; before counts arrive, the whole list
        // is by name.
        if (sort_ == Sort::mostKeywords && a.count != b.count) return a.count > b.count;
        return a.country.name < b.country.name;
    });
    Q_EMIT rowsChanged();
}

}
