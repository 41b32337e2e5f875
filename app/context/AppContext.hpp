#pragma once

// What every feature shares, one per run: the engine, the background jobs, the settings, the
// selection (app, storefront, keyword), the library the selection is looked up in and the flags
// that open the main window's sheets and inspector. Features talk to each other only through it;
// it holds no screen model. GUI thread only. Every field has its own change signal, emitted only
// when the value really changed.

#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/bridge/BackgroundJobs.hpp"
#include "app/context/DefaultsWriter.hpp"
#include "app/context/MigrationSource.hpp"
#include "app/context/MinuteTick.hpp"
#include "app/platform/IconDiskCache.hpp"
#include "app/platform/UserDefaults.hpp"
#include "engine/EngineContainer.hpp"
#include "models/AppID.hpp"
#include "models/Clock.hpp"
#include "models/StoreApp.hpp"
#include "models/StoreMarket.hpp"

namespace kestravo {

class AppContext : public QObject {
    Q_OBJECT

public:
    static inline const QString kSelectedAppKey = QStringLiteral("Kestravo.selectedAppID");
    static inline const QString kSelectedCountryKey = QStringLiteral("Kestravo.selectedCountry");
    static constexpr int kDefaultTrendDays = 30;

    // Reads the stored selection without writing it back. `settingsGather`: how long the settings
    // writer gathers changes before it writes them.
    AppContext(EngineContainer container, UserDefaults defaults, std::shared_ptr<const NowProvider> now,
               std::optional<IconDiskCache> iconCache,
               std::chrono::milliseconds settingsGather = DefaultsWriter::kGather, QObject* parent = nullptr);
    // Cancels and joins every background job before the engine goes.
    ~AppContext() override;

    const EngineContainer& container() const { return container_; }
    BackgroundJobs& jobs() { return jobs_; }
    // The settings: every write of the GUI thread goes through it.
    DefaultsWriter& defaults() { return defaults_; }
    const DefaultsWriter& defaults() const { return defaults_; }
    // Where fetched app icons are kept between runs; none keeps them for the run only.
    const std::optional<IconDiskCache>& iconCache() const { return iconCache_; }
    const std::shared_ptr<const NowProvider>& nowProvider() const { return now_; }
    Date now() const { return now_->now(); }
    // What shows a time relative to now says it again on each of its beats.
    MinuteTick& minuteTick() { return minuteTick_; }

    // The shared selection. Setting the app or the storefront always stores both in the settings,
    // also when the value did not change, off the GUI thread.
    const std::optional<AppID>& selectedAppID() const { return selectedAppID_; }
    void setSelectedAppID(std::optional<AppID> id);
    // A storefront code ("us"), lower case.
    const std::string& selectedCountry() const { return selectedCountry_; }
    void setSelectedCountry(std::string country);
    const std::optional<std::int64_t>& selectedKeywordId() const { return selectedKeywordId_; }
    void setSelectedKeywordId(std::optional<std::int64_t> id);
    // The selected app as the library lists it (own apps first); none when it lists no such app.
    const std::optional<StoreApp>& selectedApp() const { return selectedApp_; }
    // The selected app's platform, iPhone when no known app is selected or it has none.
    StorePlatform selectedPlatform() const;
    // The window's market: the storefront with the selected app's platform.
    std::string selectedMarketKey() const;
    // Days the keyword table's trend column looks back.
    int trendDays() const { return trendDays_; }
    void setTrendDays(int days);

    // The library as the sidebar last read it: own apps and competitors.
    const std::vector<StoreApp>& ownApps() const { return ownApps_; }
    const std::vector<StoreApp>& competitorApps() const { return competitorApps_; }
    void setLibrary(std::vector<StoreApp> ownApps, std::vector<StoreApp> competitorApps);
    // An app is gone from the library: it cannot stay selected, whoever removed it.
    void forgetApp(AppID id);

    // Flags the main window presents.
    bool showingAddApp() const { return showingAddApp_; }
    void setShowingAddApp(bool showing);
    bool showingAppSearch() const { return showingAppSearch_; }
    void setShowingAppSearch(bool showing);
    bool showingStorePicker() const { return showingStorePicker_; }
    void setShowingStorePicker(bool showing);
    bool showingInspector() const { return showingInspector_; }
    void setShowingInspector(bool showing);
    // A temporary app whose keywords the migration sheet is to move; the sheet clears it.
    const std::optional<MigrationSource>& migrationRequest() const { return migrationRequest_; }
    void setMigrationRequest(std::optional<MigrationSource> request);

    // Asks for a refresh pass now, behind the passes asked for before it.
    void requestRefresh(bool force) { Q_EMIT refreshRequested(force); }

    // The stored identifier of the selected app: an optional sign and digits, nothing else, in
    // the signed 64-bit range.
    static std::optional<AppID> parseStoredAppID(const QString& text);
    // The app among the lists, own apps first.
    static std::optional<StoreApp> findApp(const std::optional<AppID>& id, const std::vector<StoreApp>& ownApps,
                                           const std::vector<StoreApp>& competitorApps);

Q_SIGNALS:
    void selectedAppIDChanged();
    void selectedCountryChanged();
    void selectedKeywordIdChanged();
    // The app found for the selection changed (another id, or the lists it is looked up in).
    void selectedAppChanged();
    void selectedPlatformChanged();
    void trendDaysChanged();
    void libraryChanged();
    void showingAddAppChanged();
    void showingAppSearchChanged();
    void showingStorePickerChanged();
    void showingInspectorChanged();
    void migrationRequestChanged();
    void refreshRequested(bool force);

private:
    void restoreSelection();
    void persistSelection();
    // Looks the selected app up again; called whenever the id or the library changes.
    void refreshSelectedApp();

    EngineContainer container_;
    std::shared_ptr<const NowProvider> now_;
    std::optional<IconDiskCache> iconCache_;
    MinuteTick minuteTick_;

    std::optional<AppID> selectedAppID_;
    std::optional<StoreApp> selectedApp_;
    std::optional<std::int64_t> selectedKeywordId_;
    std::string selectedCountry_ = "us";
    int trendDays_ = kDefaultTrendDays;
    std::vector<StoreApp> ownApps_;
    std::vector<StoreApp> competitorApps_;
    bool showingAddApp_ = false;
    bool showingInspector_ = true;
    bool showingAppSearch_ = false;
    bool showingStorePicker_ = false;
    std::optional<MigrationSource> migrationRequest_;

    // It goes once the jobs have ended, with what is still waiting.
    DefaultsWriter defaults_;
    // Last, so that it goes first: the jobs use the engine.
    BackgroundJobs jobs_;
};

}
