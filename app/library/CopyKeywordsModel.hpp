#pragma once

// The copy-keywords sheet's state: tracked keywords of one app, per market, are tracked for a
// target app in a target storefront (copy), or a temporary app's keywords move to a real app
// in the countries they had (migrate), followed by a refresh pass for the new pairs.

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/bridge/BackgroundJobs.hpp"
#include "engine/EngineContainer.hpp"
#include "engine/RefreshScheduler.hpp"
#include "models/Clock.hpp"
#include "models/StoreApp.hpp"

namespace kestravo {

class CopyKeywordsModel : public QObject {
    Q_OBJECT

public:
    enum class Mode { copy, migrate };

    // What the sheet asks of the app library and the window, which outlive it.
    struct Library {
        // The own apps followed by the competitors, each in the library's order.
        std::vector<StoreApp> apps;
        // Deletes the app and reloads the library (reporting a failure there), then calls `done`.
        std::function<void(const StoreApp& app, std::function<void()> done)> removeApp;
        // Makes the app the window's selection.
        std::function<void(AppID app)> select;
    };

    // Everything a run needs from outside; the owner receives the work's outcomes even after the
    // sheet has gone, so that a closed sheet still deletes, selects and refreshes.
    struct Engine {
        EngineContainer container;
        std::shared_ptr<const NowProvider> now;
        RefreshScheduler* scheduler;
        BackgroundJobs* jobs;
        const QObject* owner;
    };

    // `selectedCountry` is the window's storefront, where a copy goes unless another is chosen.
    CopyKeywordsModel(Engine engine, Library library, StoreApp sourceApp,
                      std::map<std::string, std::vector<std::int64_t>> keywordsByMarket, Mode mode,
                      std::string selectedCountry, QObject* parent = nullptr);

    Mode mode() const { return mode_; }
    const StoreApp& sourceApp() const { return sourceApp_; }
    std::int64_t totalCount() const;
    // Copy offers every app; migrate leaves out temporary apps and the source.
    const std::vector<StoreApp>& targetCandidates() const { return candidates_; }
    std::optional<StoreApp> selectedTarget() const;
    // Where the keywords of a source market go for the chosen target and storefront.
    std::string targetMarketKey(const std::string& sourceMarket) const;
    bool isSameAsSource() const;

    const std::optional<AppID>& targetAppId() const { return targetAppId_; }
    void setTargetAppId(std::optional<AppID> id);
    const std::string& targetCountry() const { return targetCountry_; }
    void setTargetCountry(std::string country);
    bool includeNotesAndTags() const { return includeNotesAndTags_; }
    void setIncludeNotesAndTags(bool include);
    bool deleteSource() const { return deleteSource_; }
    void setDeleteSource(bool remove);

    bool isWorking() const { return working_; }
    // The green outcome line once a run has ended.
    const std::optional<std::string>& result() const { return result_; }
    // "Could not copy keywords for <market>: …", one line per market that failed.
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }
    bool canRun() const;

    std::string title() const;
    std::string description() const;

    // Copies every market, deletes a migrated temporary app when asked and every market copied,
    // then waits for a refresh pass.
    void run();

Q_SIGNALS:
    void changed();

private:
    struct Copied {
        std::int64_t added = 0;
        std::int64_t failedIds = 0;
        std::vector<std::string> failures;
    };

    static void afterCopy(QPointer<CopyKeywordsModel> self, const Engine& engine, const Library& library,
                          const StoreApp& source, AppID target, bool removeSource, Copied copied);
    void finish(const std::string& targetName, const Copied& copied);

    Engine engine_;
    Library library_;
    StoreApp sourceApp_;
    std::map<std::string, std::vector<std::int64_t>> keywordsByMarket_;
    Mode mode_;
    std::vector<StoreApp> candidates_;
    std::optional<AppID> targetAppId_;
    std::string targetCountry_;
    bool includeNotesAndTags_ = true;
    bool deleteSource_ = false;
    bool working_ = false;
    std::optional<std::string> result_;
    std::optional<std::string> errorMessage_;
};

}
