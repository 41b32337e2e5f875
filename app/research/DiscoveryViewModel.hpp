#pragma once

// Keyword suggestions: the keywords the selected app already ranks for in the selected market
// without tracking them. They are listed from the stored reads, and a discovery scan searches the
// store for more candidates; the list is read again whenever the scan finds one, and once more
// when it ends. The keyword table drives it: cancel, then load, whenever its app or market
// changes.

#include <QObject>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/bridge/BackgroundSlot.hpp"
#include "app/bridge/ProgressFollower.hpp"
#include "engine/EngineContainer.hpp"
#include "engine/research/DiscoveryProgress.hpp"
#include "engine/research/RankingDiscoveryService.hpp"
#include "sources/SourceEndpoints.hpp"

namespace kestravo {

class DiscoveryViewModel : public QObject {
    Q_OBJECT

public:
    static constexpr std::int64_t kLookupBatch = 100;

    // The scan reads the store's hints, lookups and app pages at `endpoints` (the real services
    // by default) through the container's HTTP client.
    explicit DiscoveryViewModel(EngineContainer container, const SourceEndpoints& endpoints = {},
                                QObject* parent = nullptr);

    const std::vector<KeywordEvaluation>& found() const { return found_; }
    // The rows for the suggestions sheet's picker: the found keywords as last read for an app.
    const std::vector<KeywordEvaluation>& pickerRows() const { return pickerRows_; }
    // The last value of the running scan; none when no scan runs.
    const std::optional<DiscoveryProgress>& progress() const { return progress_; }
    bool isScanning() const { return progress_ && progress_->isRunning; }

    // Reads the stored suggestions; without an app the list empties and the picker keeps its rows.
    // A running scan goes on: callers cancel first.
    void load(std::optional<AppID> appId, std::string marketKey);
    // Starts a scan of at most `limit` candidates, replacing a running one.
    void run(AppID appId, std::string marketKey, std::int64_t limit);
    // Stops the scan; the list keeps what it holds.
    void cancel();

Q_SIGNALS:
    void foundChanged();
    void pickerRowsChanged();
    void progressChanged();

private:
    void reload(AppID appId, std::string marketKey);
    void setProgress(std::optional<DiscoveryProgress> progress);

    EngineContainer container_;
    RankingDiscoveryService service_;
    std::vector<KeywordEvaluation> found_;
    std::vector<KeywordEvaluation> pickerRows_;
    std::optional<DiscoveryProgress> progress_;
    // Declared last: they go first, with the work they run.
    BackgroundSlot stored_;
    ProgressFollower<DiscoveryProgress> scan_;
};

}
