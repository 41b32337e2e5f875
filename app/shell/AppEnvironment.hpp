#pragma once

// The application's composition root, one per run: the context every feature shares, plus the
// refresh scheduler, the keyword corpus, the outcome of the refresh passes and one model per
// screen, wired to each other here so that no feature reaches another. GUI thread only. Every
// field has its own change signal, emitted only when the value really changed.

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/bridge/ProgressFollower.hpp"
#include "app/context/AppContext.hpp"
#include "app/platform/IconDiskCache.hpp"
#include "app/platform/UserDefaults.hpp"
#include "app/shell/DataServiceSettings.hpp"
#include "engine/EngineContainer.hpp"
#include "engine/RefreshProgress.hpp"
#include "engine/RefreshScheduler.hpp"
#include "engine/research/CorpusService.hpp"
#include "models/AppID.hpp"
#include "models/Clock.hpp"
#include "sources/SecretStore.hpp"
#include "sources/SourceEndpoints.hpp"

namespace kestravo {

class AppleAdsSettingsViewModel;
class ApplePopularityHistoryModel;
class DesktopNotifier;
class DiscoveryViewModel;
class ExplorerViewModel;
class KeywordInspectorViewModel;
class KeywordsViewModel;
class AppSearchViewModel;
class CompetitorViewModel;
class MovementAlerts;
class OptimizerViewModel;
class RatingsViewModel;
class SidebarViewModel;
class SleepWatcher;
class SuggestionsViewModel;

// What the environment is built from besides the engine; the defaults are the real ones, tests
// replace them.
struct AppEnvironmentSetup {
    UserDefaults defaults = UserDefaults::standard();
    // How long settings changes are gathered before they are written.
    std::chrono::milliseconds settingsGather = DefaultsWriter::kGather;
    // Keeps the data-service key and the Apple Search Ads credentials; none means the desktop's
    // Secret Service under "com.kestravo.app".
    std::shared_ptr<SecretStore> secrets;
    std::shared_ptr<const NowProvider> now = std::make_shared<SystemNow>();
    std::shared_ptr<const Sleeper> sleeper = std::make_shared<TaskSleeper>();
    SourceEndpoints endpoints;
    // The data-service address the program ships with.
    std::optional<std::string> shippedDataServiceAddress;
    RefreshScheduler::Jitter jitter = RefreshScheduler::uniformJitter();
    // Notifications go to the session bus, waking is heard on the system bus.
    QDBusConnection sessionBus = QDBusConnection::sessionBus();
    QDBusConnection systemBus = QDBusConnection::systemBus();
    // Where fetched app icons are kept between runs; none keeps them for the run only.
    std::optional<IconDiskCache> iconCache = IconDiskCache::forUser();
};

// The engine over the user's database, or over one in memory when the file cannot be opened.
struct OpenedEngine {
    EngineContainer container;
    // Why the database is in memory (and nothing will be saved); none for the file.
    std::optional<std::string> fallbackReason;

    // The window's banner while the database is in memory; none for the file.
    std::optional<std::string> storageWarning() const {
        if (!fallbackReason) return std::nullopt;
        return "Kestravo could not open its database, so nothing you change will be saved. " + *fallbackReason;
    }
};

class AppEnvironment : public AppContext {
    Q_OBJECT

public:
    static inline const std::string kKeychainService = "com.kestravo.app";
    static constexpr double kTickInterval = 900;

    // The user's database file (none: the user has no data folder), else one in memory; throws
    // std::runtime_error("Kestravo could not open any database") when neither opens.
    static OpenedEngine makeContainer(const std::optional<std::filesystem::path>& databaseFile,
                                      const SourceEndpoints& endpoints = {});

    AppEnvironment(EngineContainer engine, AppEnvironmentSetup setup = {}, QObject* parent = nullptr);
    // Stops the background work and every screen's work, and joins all of it, before the engine
    // goes.
    ~AppEnvironment() override;

    RefreshScheduler& scheduler() { return *scheduler_; }
    const CorpusService& corpus() const { return corpus_; }
    // The data service's address and key, as the settings window edits them.
    DataServiceSettings dataServiceSettings() const;
    // Whether desktop notifications can be shown now; may be called on any thread.
    std::function<bool()> notificationProbe() const;
    // The app library: own apps, competitors and folders.
    SidebarViewModel& sidebar() { return *sidebar_; }
    const SidebarViewModel& sidebar() const { return *sidebar_; }
    // The metadata optimizer; it follows the selected app and market.
    OptimizerViewModel& optimizer() { return *optimizer_; }
    // The ratings screen's model.
    RatingsViewModel& ratings() { return *ratings_; }
    // The competitor screen's model.
    CompetitorViewModel& competitor() { return *competitor_; }
    // The App Store search panel's model.
    AppSearchViewModel& appSearch() { return *appSearch_; }
    // The Apple Search Ads connection of the settings window.
    AppleAdsSettingsViewModel& appleAdsSettings() { return *appleAdsSettings_; }

    // The screens' models.
    KeywordsViewModel& keywords() { return *keywords_; }
    KeywordInspectorViewModel& inspector() { return *inspector_; }
    // Apple's weekly popularity of the inspected keyword.
    ApplePopularityHistoryModel& applePopularity() { return *applePopularity_; }
    ExplorerViewModel& explorer() { return *explorer_; }
    DiscoveryViewModel& discovery() { return *discovery_; }
    SuggestionsViewModel& suggestions() { return *suggestions_; }

    // The refresh passes' outcome.
    const RefreshProgress& refreshProgress() const { return refreshProgress_; }
    const std::optional<Date>& lastRefreshAt() const { return lastRefreshAt_; }
    // The failure note of the last pass; the window's banner clears it.
    const std::optional<std::string>& refreshBanner() const { return refreshBanner_; }
    void setRefreshBanner(std::optional<std::string> banner);
    // Set for good when the database is in memory: nothing the user does will be saved.
    const std::optional<std::string>& storageWarning() const { return storageWarning_; }
    void setStorageWarning(std::optional<std::string> warning);

    // The refresh loop, the launch maintenance, the progress follower and the wake handler; a
    // second start does nothing until stopBackgroundWork. The loop and the maintenance wait until
    // the keyword table's rows are on screen: the first screen needs neither, and the read of the
    // rows needs the cores.
    void startBackgroundWork();
    void stopBackgroundWork();
    bool isBackgroundWorkStarted() const { return backgroundStarted_; }
    // One progress value of the scheduler: the end of a pass records its time, replaces or clears
    // the banner and checks the day's movements.
    void applyProgress(const RefreshProgress& progress);
    // Runs a pass now, behind the passes asked for before it (the refresh button, and every
    // feature's request through the context).
    void refreshNow(bool force);

    // "1 keyword failed to update — rankings may be stale." and the plural.
    static std::string bannerText(std::int64_t failed);

Q_SIGNALS:
    void refreshProgressChanged();
    void lastRefreshAtChanged();
    void refreshBannerChanged();
    void storageWarningChanged();

private:
    void createScreenModels(const AppEnvironmentSetup& setup);
    void createResearchModels();
    // The keyword rows follow the selected app and market, whichever screen is shown.
    void observeSelectedKeywords();
    // Runs `work` once the keyword table's rows are up (at once when they are), in place of the
    // work that waited in `waiting`.
    void afterKeywordRows(QMetaObject::Connection& waiting, std::function<void()> work);
    // The refresh loop and the launch maintenance, behind the screens' work.
    void startLoopAndMaintenance();
    void handleWake();

    std::shared_ptr<SecretStore> secrets_;
    std::optional<std::string> shippedDataServiceAddress_;
    QDBusConnection sessionBus_;
    CorpusService corpus_;
    std::unique_ptr<RefreshScheduler> scheduler_;

    RefreshProgress refreshProgress_;
    std::optional<Date> lastRefreshAt_;
    std::optional<std::string> refreshBanner_;
    std::optional<std::string> storageWarning_;
    bool backgroundStarted_ = false;
    // Counts the starts and stops, so that work a start put off runs only while that start holds.
    std::uint64_t backgroundRound_ = 0;
    QMetaObject::Connection backgroundWaits_;

    // The environment's own work; it goes before the engine.
    std::unique_ptr<DesktopNotifier> notifier_;
    std::unique_ptr<SleepWatcher> sleepWatcher_;
    std::unique_ptr<MovementAlerts> movementAlerts_;
    ProgressFollower<RefreshProgress> progress_;

    // The screens' models, declared last so that they go first, with the work they started. Each
    // is made in createScreenModels(), with its own copy of the container.
    std::unique_ptr<SidebarViewModel> sidebar_;
    std::unique_ptr<KeywordsViewModel> keywords_;
    std::unique_ptr<KeywordInspectorViewModel> inspector_;
    std::unique_ptr<ApplePopularityHistoryModel> applePopularity_;
    std::unique_ptr<ExplorerViewModel> explorer_;
    std::unique_ptr<DiscoveryViewModel> discovery_;
    std::unique_ptr<SuggestionsViewModel> suggestions_;
    // The app and market the keyword rows follow ("<app>-<market>").
    std::string observedKeywordsKey_;
    QMetaObject::Connection discoveryWaits_;
    std::unique_ptr<OptimizerViewModel> optimizer_;
    std::unique_ptr<RatingsViewModel> ratings_;
    std::unique_ptr<CompetitorViewModel> competitor_;
    std::unique_ptr<AppSearchViewModel> appSearch_;
    std::unique_ptr<AppleAdsSettingsViewModel> appleAdsSettings_;
};

}
