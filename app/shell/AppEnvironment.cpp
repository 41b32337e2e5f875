#include "app/shell/AppEnvironment.hpp"

#include <QRegularExpression>

#include <filesystem>
#include <stdexcept>

#include "app/appleads/AppleAdsSettingsViewModel.hpp"
#include "app/keywords/KeywordsViewModel.hpp"
#include "app/library/AppSearchViewModel.hpp"
#include "app/library/CompetitorViewModel.hpp"
#include "app/library/SidebarViewModel.hpp"
#include "app/optimizer/OptimizerViewModel.hpp"
#include "app/platform/DesktopNotifier.hpp"
#include "app/platform/SleepWatcher.hpp"
#include "app/research/ApplePopularityHistoryModel.hpp"
#include "app/keywords/DiscoveryViewModel.hpp"
#include "app/research/ExplorerViewModel.hpp"
#include "app/research/KeywordInspectorViewModel.hpp"
#include "app/research/SuggestionsViewModel.hpp"
#include "app/ratings/RatingsViewModel.hpp"
#include "app/shell/DataServiceSettings.hpp"
#include "app/shell/MovementAlerts.hpp"
#include "engine/research/AppleAdsAccess.hpp"
#include "engine/research/TopTermsHook.hpp"
#include "sources/CurlTransport.hpp"
#include "sources/KeychainSecretStore.hpp"
#include "sources/SearchHintsAdapter.hpp"
#include "store/sql/DatabaseErrorReason.hpp"

namespace kestravo {

namespace {

// Assigns and tells whether the value changed, for setters that notify only on a change.
template <typename T> bool assign(T& field, T value) {
    if (field == value) return false;
    field = std::move(value);
    return true;
}

CorpusService makeCorpus(const EngineContainer& container, const AppEnvironmentSetup& setup,
                         const std::shared_ptr<SecretStore>& secrets, const DataServiceSettings& dataService) {
    // Every import builds its Apple Search Ads client anew from the secret store, so connecting
    // or disconnecting in the settings counts at once.
    CorpusService::AppleClientFactory appleClient = [http = container.httpClient(), secrets,
                                                     endpoints = setup.endpoints]() {
        return std::shared_ptr<AppleAdsClienting>(AppleAdsAccess::client(http, *secrets, endpoints));
    };
    return CorpusService(container.database(),
                         std::make_shared<SearchHintsAdapter>(container.httpClient(), setup.endpoints),
                         std::move(appleClient), dataService.makeClient(container.httpClient()), setup.now);
}

std::string fallbackReason(const std::exception& error) {
    if (const auto* database = dynamic_cast<const sql::DatabaseError*>(&error)) return sql::plainReason(*database);
    if (const auto* file = dynamic_cast<const std::filesystem::filesystem_error*>(&error)) {
        return file->path1().string() + ": " + file->code().message();
    }
    return "an unexpected error";
}

}

OpenedEngine AppEnvironment::makeContainer(const std::optional<std::filesystem::path>& databaseFile,
                                           const SourceEndpoints& endpoints) {
    std::string reason = "there is no data folder for this user";
    if (databaseFile) {
        try {
            return {EngineContainer::open(*databaseFile, endpoints), std::nullopt};
        } catch (const std::exception& error) {
            // The full text, SQL and all, is for the log; the user reads a sentence.
            qWarning("Could not open the database: %s", error.what());
            reason = fallbackReason(error);
        }
    }
    try {
        return {EngineContainer(std::make_shared<CurlTransport>(), AppDatabase::inMemory(),
                                std::make_shared<SystemNow>(), std::make_shared<TaskSleeper>(), endpoints),
                reason};
    } catch (const std::exception&) {
        throw std::runtime_error("Kestravo could not open any database");
    }
}

AppEnvironment::AppEnvironment(EngineContainer container, AppEnvironmentSetup setup, QObject* parent)
    : QObject(parent),
      container_(std::move(container)),
      defaults_(setup.defaults),
      secrets_(setup.secrets ? setup.secrets : std::make_shared<KeychainSecretStore>(kKeychainService)),
      now_(setup.now),
      shippedDataServiceAddress_(setup.shippedDataServiceAddress),
      sessionBus_(setup.sessionBus),
      iconCache_(setup.iconCache),
      corpus_(makeCorpus(container_, setup, secrets_, dataServiceSettings())),
      scheduler_(std::make_unique<RefreshScheduler>(
          container_.database(), container_.keywordReadService(), setup.now, setup.sleeper, kTickInterval,
          TopTermsHook::make(corpus_), RefreshScheduler::Hook{}, RefreshBackoff{5, 60, 1800}, setup.jitter)),
      notifier_(std::make_unique<DesktopNotifier>(setup.sessionBus)),
      sleepWatcher_(std::make_unique<SleepWatcher>(setup.systemBus)),
      movementAlerts_(std::make_unique<MovementAlerts>(container_.database(), defaults_, *notifier_, jobs_, now_)) {
    createScreenModels(setup);
    restoreSelection();
    refreshSelectedApp();
    observeSelectedKeywords();
    optimizer_->setSelection(selectedApp_, selectedMarketKey());
}

// The members go in reverse order: the screens' models and their work, the environment's own
// work, then the scheduler (which joins its loop) and last the engine with the database.
AppEnvironment::~AppEnvironment() = default;

DataServiceSettings AppEnvironment::dataServiceSettings() const {
    return DataServiceSettings(defaults_, secrets_, shippedDataServiceAddress_);
}

std::function<bool()> AppEnvironment::notificationProbe() const {
    return [bus = sessionBus_] { return DesktopNotifier(bus).isAvailable(); };
}

void AppEnvironment::createScreenModels(const AppEnvironmentSetup& setup) {
    // One model per screen, each with its own copy of the container, made here in the order the
    // screens need them.
    sidebar_ = std::make_unique<SidebarViewModel>(container_, jobs_);
    connect(sidebar_.get(), &SidebarViewModel::ownAppsChanged, this, &AppEnvironment::refreshSelectedApp);
    connect(sidebar_.get(), &SidebarViewModel::competitorAppsChanged, this, &AppEnvironment::refreshSelectedApp);
    // An app that is gone cannot stay selected, whoever removed it.
    connect(sidebar_.get(), &SidebarViewModel::appRemoved, this, [this](AppID id) {
        if (selectedAppID_ == id) setSelectedAppID(std::nullopt);
    });
    keywords_ = std::make_unique<KeywordsViewModel>(container_, *scheduler_, jobs_);
    for (auto signal : {&AppEnvironment::selectedAppIDChanged, &AppEnvironment::selectedCountryChanged,
                        &AppEnvironment::selectedPlatformChanged}) {
        connect(this, signal, this, &AppEnvironment::observeSelectedKeywords);
    }

    optimizer_ = std::make_unique<OptimizerViewModel>(container_, jobs_, now_);
    optimizer_->setAnalysesUnwatched(false);
    // The optimizer reads the rows of the selected app and market, and no others.
    const auto optimizerFollows = [this] { optimizer_->setSelection(selectedApp_, selectedMarketKey()); };
    for (const auto changed : {&AppEnvironment::selectedAppChanged, &AppEnvironment::selectedCountryChanged,
                               &AppEnvironment::selectedPlatformChanged}) {
        connect(this, changed, this, optimizerFollows);
    }
    ratings_ = std::make_unique<RatingsViewModel>(container_, jobs_, now_);
    competitor_ = std::make_unique<CompetitorViewModel>(container_, jobs_, now_);
    appSearch_ = std::make_unique<AppSearchViewModel>(container_);
    appleAdsSettings_ = std::make_unique<AppleAdsSettingsViewModel>(
        container_, secrets_, EngineContainer::oneOffAppleAdsClients(setup.endpoints, now_, setup.sleeper), jobs_,
        now_);
    createResearchModels();
}

void AppEnvironment::createResearchModels() {
    inspector_ = std::make_unique<KeywordInspectorViewModel>(container_, jobs_);
    // A failed save of notes shows in the keyword table's message line.
    connect(inspector_.get(), &KeywordInspectorViewModel::notesSaveFailed, this,
            [this](const QString& message) { keywords_->setErrorMessage(message.toStdString()); });
    applePopularity_ = std::make_unique<ApplePopularityHistoryModel>(corpus_, jobs_);
    // Whether Apple's data can be had follows the connection, not only the next selection.
    connect(appleAdsSettings_.get(), &AppleAdsSettingsViewModel::storedCredentialsChanged, applePopularity_.get(),
            &ApplePopularityHistoryModel::reload);
    explorer_ = std::make_unique<ExplorerViewModel>(container_, corpus_, jobs_);
    // The explorer tracks keywords the one way the keyword table does.
    connect(explorer_.get(), &ExplorerViewModel::trackRequested, this,
            [this](const QString& keywords, qint64 appId, const QString& market) {
                keywords_->addKeywords(keywords.toStdString(), AppID{appId}, market.toStdString());
            });
    discovery_ = std::make_unique<DiscoveryViewModel>(container_);
    suggestions_ = std::make_unique<SuggestionsViewModel>(container_);
}

void AppEnvironment::observeSelectedKeywords() {
    // A change of app can also change the platform: one observation for both.
    std::string key = (selectedAppID_ ? std::to_string(selectedAppID_->rawValue) : "-") + "-" + selectedMarketKey();
    if (key == observedKeywordsKey_) return;
    observedKeywordsKey_ = std::move(key);
    keywords_->observe(selectedAppID_, selectedMarketKey());
    // The suggestions follow the keyword table's app and market.
    discovery_->cancel();
    discovery_->load(selectedAppID_, selectedMarketKey());
}

// ---- Selection --------------------------------------------------------------------------------

std::optional<AppID> AppEnvironment::parseStoredAppID(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
    if (!pattern.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return AppID{value};
}

void AppEnvironment::restoreSelection() {
    // Read once, without notifying or writing back.
    selectedAppID_ = parseStoredAppID(defaults_.string(kSelectedAppKey).value_or(QString()));
    if (const auto stored = defaults_.string(kSelectedCountryKey)) {
        // An earlier version could store a whole market key ("us~ipad"): only its country counts.
        const std::string country = StoreMarket::countryOfKey(stored->toStdString());
        if (!country.empty()) selectedCountry_ = country;
    }
}

void AppEnvironment::persistSelection() const {
    if (selectedAppID_) {
        defaults_.set(kSelectedAppKey, QString::number(selectedAppID_->rawValue));
    } else {
        defaults_.remove(kSelectedAppKey);
    }
    defaults_.set(kSelectedCountryKey, QString::fromStdString(selectedCountry_));
}

void AppEnvironment::setSelectedAppID(std::optional<AppID> id) {
    const bool changed = assign(selectedAppID_, id);
    persistSelection();
    if (!changed) return;
    Q_EMIT selectedAppIDChanged();
    refreshSelectedApp();
}

void AppEnvironment::refreshSelectedApp() {
    const StorePlatform platformBefore = selectedPlatform();
    if (assign(selectedApp_, findApp(selectedAppID_, sidebar_->ownApps(), sidebar_->competitorApps()))) {
        Q_EMIT selectedAppChanged();
    }
    if (selectedPlatform() != platformBefore) Q_EMIT selectedPlatformChanged();
}

void AppEnvironment::setSelectedCountry(std::string country) {
    const bool changed = assign(selectedCountry_, std::move(country));
    persistSelection();
    if (changed) Q_EMIT selectedCountryChanged();
}

void AppEnvironment::setSelectedKeywordId(std::optional<std::int64_t> id) {
    if (assign(selectedKeywordId_, id)) Q_EMIT selectedKeywordIdChanged();
}

std::optional<StoreApp> AppEnvironment::findApp(const std::optional<AppID>& id, const std::vector<StoreApp>& ownApps,
                                                const std::vector<StoreApp>& competitorApps) {
    if (!id) return std::nullopt;
    for (const auto* apps : {&ownApps, &competitorApps}) {
        for (const StoreApp& app : *apps) {
            if (app.id == *id) return app;
        }
    }
    return std::nullopt;
}

StorePlatform AppEnvironment::selectedPlatform() const {
    return selectedApp_ ? selectedApp_->platform.value_or(StorePlatform::iphone) : StorePlatform::iphone;
}

std::string AppEnvironment::selectedMarketKey() const {
    return StoreMarket(selectedCountry_, selectedPlatform()).key();
}

void AppEnvironment::setTrendDays(int days) {
    if (assign(trendDays_, days)) Q_EMIT trendDaysChanged();
}

// ---- Flags ------------------------------------------------------------------------------------

void AppEnvironment::setShowingAddApp(bool showing) {
    if (assign(showingAddApp_, showing)) Q_EMIT showingAddAppChanged();
}

void AppEnvironment::setShowingAppSearch(bool showing) {
    if (assign(showingAppSearch_, showing)) Q_EMIT showingAppSearchChanged();
}

void AppEnvironment::setShowingStorePicker(bool showing) {
    if (assign(showingStorePicker_, showing)) Q_EMIT showingStorePickerChanged();
}

void AppEnvironment::setShowingInspector(bool showing) {
    if (assign(showingInspector_, showing)) Q_EMIT showingInspectorChanged();
}

void AppEnvironment::setMigrationRequest(std::optional<MigrationSource> request) {
    if (assign(migrationRequest_, std::move(request))) Q_EMIT migrationRequestChanged();
}

// ---- Refresh outcome --------------------------------------------------------------------------

std::string AppEnvironment::bannerText(std::int64_t failed) {
    return std::to_string(failed) + " keyword" + (failed == 1 ? "" : "s") +
           " failed to update \u2014 rankings may be stale.";
}

void AppEnvironment::setRefreshBanner(std::optional<std::string> banner) {
    if (assign(refreshBanner_, std::move(banner))) Q_EMIT refreshBannerChanged();
}

void AppEnvironment::setStorageWarning(std::optional<std::string> warning) {
    if (assign(storageWarning_, std::move(warning))) Q_EMIT storageWarningChanged();
}

void AppEnvironment::applyProgress(const RefreshProgress& progress) {
    const bool wasRunning = refreshProgress_.isRunning;
    if (assign(refreshProgress_, progress)) Q_EMIT refreshProgressChanged();
    if (!wasRunning || progress.isRunning) return;
    lastRefreshAt_ = now_->now();
    Q_EMIT lastRefreshAtChanged();
    setRefreshBanner(progress.failed > 0 ? std::optional(bannerText(progress.failed)) : std::nullopt);
    movementAlerts_->check();
}

// ---- Background work --------------------------------------------------------------------------

void AppEnvironment::startBackgroundWork() {
    if (backgroundStarted_) return;
    backgroundStarted_ = true;
    scheduler_->start();
    startMaintenance();
    progress_.follow(scheduler_->progressStream(), [this](RefreshProgress value) { applyProgress(value); });
    connect(sleepWatcher_.get(), &SleepWatcher::didWake, this, &AppEnvironment::handleWake);
}

void AppEnvironment::stopBackgroundWork() {
    if (!backgroundStarted_) return;
    backgroundStarted_ = false;
    progress_.stop();
    disconnect(sleepWatcher_.get(), &SleepWatcher::didWake, this, &AppEnvironment::handleWake);
    // Only asks: the loop is joined before the database goes.
    scheduler_->stop();
}

void AppEnvironment::startMaintenance() {
    jobs_.run([scoring = container_.scoring()] { scoring.rescoreOutdated(); });
    jobs_.run([ratings = container_.ratings()] { ratings.snapshotOwnAppsDaily(); });
}

void AppEnvironment::handleWake() {
    // The pass waits for one that is running; the snapshot follows it.
    jobs_.run([scheduler = scheduler_.get(), ratings = container_.ratings()] {
        scheduler->runPass();
        ratings.snapshotOwnAppsDaily();
    });
}

void AppEnvironment::refreshNow(bool force) {
    jobs_.run([scheduler = scheduler_.get(), force] { scheduler->refreshNow(force); });
}

}
