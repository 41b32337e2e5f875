/*
 * Keeps the selection, the library lists and the window flags as plain fields whose setters
 * compare, assign and then signal. The constructor restores the stored app id and country through
 * defaults_, and changes to either go back the same way. The selected app itself is derived:
 * refreshSelectedApp looks the id up in the two lists, so it stays empty after a start until
 * setLibrary brings a list with that id. Platform and market key are computed from that app on
 * request.
 */
#include "app/context/AppContext.hpp"
#include "app/context/AssignIfChanged.hpp"

#include <QRegularExpression>

namespace kestravo {

// defaults_ is handed a reference to jobs_, which is declared after it and so is not constructed
// yet at that point.
AppContext::AppContext(EngineContainer container, UserDefaults defaults, std::shared_ptr<const NowProvider> now,
                       std::optional<IconDiskCache> iconCache, std::chrono::milliseconds settingsGather,
                       QObject* parent)
    : QObject(parent),
      container_(std::move(container)),
      now_(std::move(now)),
      iconCache_(std::move(iconCache)),
      defaults_(std::move(defaults), jobs_, settingsGather) {
    restoreSelection();
}

AppContext::~AppContext() = default;

// ---- Selection --------------------------------------------------------------------------------

std::optional<AppID> AppContext::parseStoredAppID(const QString& text) {
    // toLongLong skips white space around a number, so it is the pattern that turns " 42" away. At
    // least one digit is needed, which also refuses an empty text.
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
    if (!pattern.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    // Digits alone do not make the value fit: "9223372036854775808" passes the pattern but is one
    // past the largest qlonglong.
    if (!ok) return std::nullopt;
    return AppID{value};
}

void AppContext::restoreSelection() {
    // Fields are set directly, so nothing is signalled or written back. A missing key becomes an
    // empty string, which parses to no selection.
    selectedAppID_ = parseStoredAppID(defaults_.string(kSelectedAppKey).value_or(QString()));
    if (const auto stored = defaults_.string(kSelectedCountryKey)) {
        // An earlier version could store a whole market key ("us~ipad"): only its country counts.
        const std::string country = StoreMarket::countryOfKey(stored->toStdString());
        // Without a usable country the field keeps its initial "us".
        if (!country.empty()) selectedCountry_ = country;
    }
}

void AppContext::persistSelection() {
    // Both keys go in one write. No selected app is passed as no value, which removes the key; the
    // id is stored as text because parseStoredAppID reads text.
    defaults_.write(
        {{kSelectedAppKey,
          selectedAppID_ ? std::optional<QVariant>(QString::number(selectedAppID_->rawValue)) : std::nullopt},
         {kSelectedCountryKey, QString::fromStdString(selectedCountry_)}});
}

void AppContext::setSelectedAppID(std::optional<AppID> id) {
    const bool changed = assignIfChanged(selectedAppID_, id);
    persistSelection();
    // The id is already stored here, so setting the same app again still writes but signals
    // nothing.
    if (!changed) return;
    // Directly connected slots run before the lookup below, so selectedApp() still gives the
    // previous app to them; selectedAppChanged tells when the new one is in place.
    Q_EMIT selectedAppIDChanged();
    refreshSelectedApp();
}

void AppContext::refreshSelectedApp() {
    // Taken before the assignment because selectedPlatform() reads selectedApp_. Going from no app
    // to an iPhone app changes the app but not the platform, so only the first signal is sent.
    const StorePlatform platformBefore = selectedPlatform();
    if (assignIfChanged(selectedApp_, findApp(selectedAppID_, ownApps_, competitorApps_))) Q_EMIT selectedAppChanged();
    if (selectedPlatform() != platformBefore) Q_EMIT selectedPlatformChanged();
}

void AppContext::setSelectedCountry(std::string country) {
    const bool changed = assignIfChanged(selectedCountry_, std::move(country));
    persistSelection();
    if (changed) Q_EMIT selectedCountryChanged();
}

void AppContext::setSelectedKeywordId(std::optional<std::int64_t> id) {
    if (assignIfChanged(selectedKeywordId_, id)) Q_EMIT selectedKeywordIdChanged();
}

std::optional<StoreApp> AppContext::findApp(const std::optional<AppID>& id, const std::vector<StoreApp>& ownApps,
                                            const std::vector<StoreApp>& competitorApps) {
    if (!id) return std::nullopt;
    for (const auto* apps : {&ownApps, &competitorApps}) {
        for (const StoreApp& app : *apps) {
            // The first match wins, so an app in both lists is returned as the own-apps list has
            // it.
            if (app.id == *id) return app;
        }
    }
    return std::nullopt;
}

StorePlatform AppContext::selectedPlatform() const {
    return selectedApp_ ? selectedApp_->platform.value_or(StorePlatform::iphone) : StorePlatform::iphone;
}

std::string AppContext::selectedMarketKey() const { return StoreMarket(selectedCountry_, selectedPlatform()).key(); }

void AppContext::setTrendDays(int days) {
    if (assignIfChanged(trendDays_, days)) Q_EMIT trendDaysChanged();
}

// ---- Library ----------------------------------------------------------------------------------

void AppContext::setLibrary(std::vector<StoreApp> ownApps, std::vector<StoreApp> competitorApps) {
    // The single | makes both assignments run; with || a change in the own apps would leave the
    // new competitors unassigned.
    const bool changed =
        assignIfChanged(ownApps_, std::move(ownApps)) | assignIfChanged(competitorApps_, std::move(competitorApps));
    if (!changed) return;
    Q_EMIT libraryChanged();
    // The selected id is left alone even when neither list holds it any more; only the app found
    // for it becomes empty.
    refreshSelectedApp();
}

void AppContext::forgetApp(AppID id) {
    // With nothing selected the comparison is false. Clearing the id also removes its stored key;
    // the library lists stay as they are.
    if (selectedAppID_ == id) setSelectedAppID(std::nullopt);
}

// ---- Flags ------------------------------------------------------------------------------------

void AppContext::setShowingAddApp(bool showing) {
    if (assignIfChanged(showingAddApp_, showing)) Q_EMIT showingAddAppChanged();
}

void AppContext::setShowingAppSearch(bool showing) {
    if (assignIfChanged(showingAppSearch_, showing)) Q_EMIT showingAppSearchChanged();
}

void AppContext::setShowingStorePicker(bool showing) {
    if (assignIfChanged(showingStorePicker_, showing)) Q_EMIT showingStorePickerChanged();
}

void AppContext::setShowingInspector(bool showing) {
    if (assignIfChanged(showingInspector_, showing)) Q_EMIT showingInspectorChanged();
}

void AppContext::setMigrationRequest(std::optional<MigrationSource> request) {
    if (assignIfChanged(migrationRequest_, std::move(request))) Q_EMIT migrationRequestChanged();
}

}
