#include "app/shell/AppEnvironment.hpp"

#include <QCoreApplication>
#include <QEvent>

#include <filesystem>
#include <stdexcept>

#include "app/appleads/AppleAdsSettingsViewModel.hpp"
#include "app/keywords/KeywordsViewModel.hpp"
#include "app/library/AppSearchViewModel.hpp"
#include "app/library/CompetitorViewModel.hpp"
#include "app/library/SidebarViewModel.hpp"
#include "app/optimizer/OptimizerViewModel.hpp"
#include "app/platform/BackgroundPriority.hpp"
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
#include "sources/KeychainSecretStore.hpp"
#include "sources/SearchHintsAdapter.hpp"
#include "app/context/AssignIfChanged.hpp"
#include "app/format/FailureText.hpp"

namespace kestravo {

namespace {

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

// Runs `work` on this thread after the events queued now, paints included: a view's paint is
// queued with low priority, behind which an ordinary queued call would not wait.
class AfterPaints : public QObject {
public:
    AfterPaints(QObject* context, std::function<void()> work) : QObject(context), work_(std::move(work)) {
        QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::LowEventPriority);
    }

protected:
    bool event(QEvent* event) override {
        if (event->type() != QEvent::User) return QObject::event(event);
        deleteLater();
        work_();
        return true;
    }

private:
    std::function<void()> work_;
};

void postAfterPaints(QObject* context, std::function<void()> work) { new AfterPaints(context, std::move(work)); }

}

OpenedEngine AppEnvironment::makeContainer(const std::optional<std::filesystem::path>& databaseFile,
                                           const SourceEndpoints& endpoints) {
    std::string reason = "Kestravo found no data folder for this user. Check that your home folder exists.";
    if (databaseFile) {
        try {
            return {EngineContainer::open(*databaseFile, endpoints), std::nullopt};
        } catch (const std::exception&) {
            // The full text, SQL and all, is for the log; the user reads a sentence.
            reason = failureSentence(std::current_exception());
        }
    }
    try {
        return {EngineContainer::inMemory(std::make_shared<SystemNow>(), endpoints), reason};
    } catch (const std::exception&) {
        throw std::runtime_error("Kestravo could not open any database");
    }
}

AppEnvironment::AppEnvironment(EngineContainer engine, AppEnvironmentSetup setup, QObject* parent)
    : AppContext(std::move(engine), setup.defaults, setup.now, setup.iconCache, setup.settingsGather, parent),
      secrets_(setup.secrets ? setup.secrets : std::make_shared<KeychainSecretStore>(kKeychainService)),
      shippedDataServiceAddress_(setup.shippedDataServiceAddress),
      sessionBus_(setup.sessionBus),
      corpus_(makeCorpus(container(), setup, secrets_, dataServiceSettings())),
      scheduler_(std::make_unique<RefreshScheduler>(
          container().database(), container().keywordReadService(), setup.now, setup.sleeper, kTickInterval,
          TopTermsHook::make(corpus_), RefreshScheduler::Hook{}, RefreshBackoff{5, 60, 1800}, setup.jitter)),
      notifier_(std::make_unique<DesktopNotifier>(setup.sessionBus)),
      sleepWatcher_(std::make_unique<SleepWatcher>(setup.systemBus)),
      movementAlerts_(
          std::make_unique<MovementAlerts>(container().database(), defaults(), *notifier_, jobs(), nowProvider())) {
    createScreenModels(setup);
    connect(this, &AppContext::refreshRequested, this, &AppEnvironment::refreshNow);
    observeSelectedKeywords();
    optimizer_->setSelection(selectedApp(), selectedMarketKey());
}

// The background jobs may use the scheduler: they are joined first. Then the members go in
// reverse order: the screens' models and their work, the environment's own work, the scheduler
// (which joins its loop) and last the context with the engine and the database.
AppEnvironment::~AppEnvironment() { jobs().shutdown(); }

DataServiceSettings AppEnvironment::dataServiceSettings() const {
    return DataServiceSettings(defaults().file(), secrets_, shippedDataServiceAddress_);
}

std::function<bool()> AppEnvironment::notificationProbe() const {
    return [bus = sessionBus_] { return DesktopNotifier(bus).isAvailable(); };
}

void AppEnvironment::createScreenModels(const AppEnvironmentSetup& setup) {
    // One model per screen, each with its own copy of the container, made here in the order the
    // screens need them.
    sidebar_ = std::make_unique<SidebarViewModel>(container(), jobs(), nowProvider());
    // The context looks the selection up in the library the sidebar reads.
    const auto publishLibrary = [this] { setLibrary(sidebar_->ownApps(), sidebar_->competitorApps()); };
    connect(sidebar_.get(), &SidebarViewModel::ownAppsChanged, this, publishLibrary);
    connect(sidebar_.get(), &SidebarViewModel::competitorAppsChanged, this, publishLibrary);
    connect(sidebar_.get(), &SidebarViewModel::appRemoved, this, &AppContext::forgetApp);
    keywords_ = std::make_unique<KeywordsViewModel>(container(), *scheduler_, jobs());
    for (auto signal : {&AppContext::selectedAppIDChanged, &AppContext::selectedCountryChanged,
                        &AppContext::selectedPlatformChanged}) {
        connect(this, signal, this, &AppEnvironment::observeSelectedKeywords);
    }

    optimizer_ = std::make_unique<OptimizerViewModel>(container(), jobs(), nowProvider());
    optimizer_->setWorksUnwatched(false);
    // The optimizer reads the rows of the selected app and market, and no others.
    const auto optimizerFollows = [this] { optimizer_->setSelection(selectedApp(), selectedMarketKey()); };
    for (const auto changed :
         {&AppContext::selectedAppChanged, &AppContext::selectedCountryChanged, &AppContext::selectedPlatformChanged}) {
        connect(this, changed, this, optimizerFollows);
    }
    ratings_ = std::make_unique<RatingsViewModel>(container(), jobs(), nowProvider());
    competitor_ = std::make_unique<CompetitorViewModel>(container(), jobs());
    appSearch_ = std::make_unique<AppSearchViewModel>(container());
    appleAdsSettings_ = std::make_unique<AppleAdsSettingsViewModel>(
        container(), secrets_, EngineContainer::oneOffAppleAdsClients(setup.endpoints, nowProvider(), setup.sleeper),
        jobs(), nowProvider());
    createResearchModels();
}

void AppEnvironment::createResearchModels() {
    inspector_ = std::make_unique<KeywordInspectorViewModel>(container(), jobs(), nowProvider());
    // A failed save of notes shows in the keyword table's message line.
    connect(inspector_.get(), &KeywordInspectorViewModel::notesSaveFailed, this,
            [this](const QString& message) { keywords_->setErrorMessage(message.toStdString()); });
    applePopularity_ = std::make_unique<ApplePopularityHistoryModel>(corpus_, jobs());
    // Whether Apple's data can be had follows the connection, not only the next selection.
    connect(appleAdsSettings_.get(), &AppleAdsSettingsViewModel::storedCredentialsChanged, applePopularity_.get(),
            &ApplePopularityHistoryModel::reload);
    explorer_ = std::make_unique<ExplorerViewModel>(container(), corpus_, jobs());
    connect(appleAdsSettings_.get(), &AppleAdsSettingsViewModel::storedCredentialsChanged, explorer_.get(),
            &ExplorerViewModel::reloadAppleData);
    // The explorer tracks keywords the one way the keyword table does.
    explorer_->setTracker(
        [this](std::string keywords, AppID appId, std::string market, std::function<void()> done) {
            keywords_->addKeywords(std::move(keywords), appId, std::move(market), std::move(done));
        });
    discovery_ = std::make_unique<DiscoveryViewModel>(container());
    suggestions_ = std::make_unique<SuggestionsViewModel>(container());
}

void AppEnvironment::observeSelectedKeywords() {
    // A change of app can also change the platform: one observation for both.
    const auto& app = selectedAppID();
    std::string key = (app ? std::to_string(app->rawValue) : "-") + "-" + selectedMarketKey();
    if (key == observedKeywordsKey_) return;
    observedKeywordsKey_ = std::move(key);
    keywords_->observe(app, selectedMarketKey());
    // The suggestions follow the keyword table's app and market, read once its rows are up.
    discovery_->cancel();
    afterKeywordRows(discoveryWaits_, [this] { discovery_->load(selectedAppID(), selectedMarketKey()); });
}

void AppEnvironment::afterKeywordRows(QMetaObject::Connection& waiting, std::function<void()> work) {
    disconnect(waiting);
    if (keywords_->isLoaded()) {
        work();
        return;
    }
    waiting = connect(keywords_.get(), &KeywordsViewModel::loaded, this, std::move(work), Qt::SingleShotConnection);
}

// ---- Refresh outcome --------------------------------------------------------------------------

std::string AppEnvironment::bannerText(std::int64_t failed) {
    return std::to_string(failed) + " keyword" + (failed == 1 ? "" : "s") +
           " failed to update \u2014 rankings may be stale.";
}

void AppEnvironment::setRefreshBanner(std::optional<std::string> banner) {
    if (assignIfChanged(refreshBanner_, std::move(banner))) Q_EMIT refreshBannerChanged();
}

void AppEnvironment::setStorageWarning(std::optional<std::string> warning) {
    if (assignIfChanged(storageWarning_, std::move(warning))) Q_EMIT storageWarningChanged();
}

void AppEnvironment::applyProgress(const RefreshProgress& progress) {
    const bool wasRunning = refreshProgress_.isRunning;
    if (assignIfChanged(refreshProgress_, progress)) Q_EMIT refreshProgressChanged();
    if (!wasRunning || progress.isRunning) return;
    lastRefreshAt_ = now();
    Q_EMIT lastRefreshAtChanged();
    setRefreshBanner(progress.failed > 0 ? std::optional(bannerText(progress.failed)) : std::nullopt);
    movementAlerts_->check();
}

// ---- Background work --------------------------------------------------------------------------

void AppEnvironment::startBackgroundWork() {
    if (backgroundStarted_) return;
    backgroundStarted_ = true;
    afterKeywordRows(backgroundWaits_, [this, round = ++backgroundRound_] {
        // The rows' paint is queued now, with the low priority of paints: this comes after it.
        postAfterPaints(this, [this, round] {
            if (round == backgroundRound_) startLoopAndMaintenance();
        });
    });
    progress_.follow(scheduler_->progressStream(), [this](RefreshProgress value) { applyProgress(value); });
    connect(sleepWatcher_.get(), &SleepWatcher::didWake, this, &AppEnvironment::handleWake);
}

void AppEnvironment::stopBackgroundWork() {
    if (!backgroundStarted_) return;
    backgroundStarted_ = false;
    ++backgroundRound_;
    disconnect(backgroundWaits_);
    progress_.stop();
    disconnect(sleepWatcher_.get(), &SleepWatcher::didWake, this, &AppEnvironment::handleWake);
    // Only asks: the loop is joined before the database goes.
    scheduler_->stop();
}

void AppEnvironment::startLoopAndMaintenance() {
    scheduler_->start();
    jobs().run([scoring = container().scoring()] {
        lowerThisThreadsPriority();
        scoring.rescoreOutdated();
    });
    jobs().run([ratings = container().ratings()] {
        lowerThisThreadsPriority();
        ratings.snapshotOwnAppsDaily();
    });
}

void AppEnvironment::handleWake() {
    // The pass waits for one that is running; the snapshot follows it.
    jobs().run([scheduler = scheduler_.get(), ratings = container().ratings()] {
        scheduler->runPass();
        ratings.snapshotOwnAppsDaily();
    });
}

void AppEnvironment::refreshNow(bool force) {
    jobs().run([scheduler = scheduler_.get(), force] { scheduler->refreshNow(force); });
}

}
