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
#include <utility>
#include <vector>

#include "app/bridge/BackgroundSlot.hpp"
#include "app/bridge/ProgressFollower.hpp"
#include "app/pickers/KeywordPickerModel.hpp"
#include "engine/EngineContainer.hpp"
#include "engine/research/DiscoveryProgress.hpp"
#include "engine/research/RankingDiscoveryService.hpp"

namespace kestravo {

class DiscoveryViewModel : public QObject {
    Q_OBJECT

public:
    // The scan is the container's: it reads the store's hints, lookups and app pages through the
    // container's HTTP client.
    explicit DiscoveryViewModel(const EngineContainer& container, QObject* parent = nullptr);

    const std::vector<KeywordEvaluation>& found() const { return found_; }
    // The suggestions sheet's picker, with the picker's defaults; its rows are the found keywords
    // as last read for an app.
    KeywordPickerModel& picker() { return picker_; }
    const KeywordPickerModel& picker() const { return picker_; }
    // The last value of the running scan; none when no scan runs.
    const std::optional<DiscoveryProgress>& progress() const { return progress_; }
    bool isScanning() const { return progress_ && progress_->isRunning; }
    // Whether the stored suggestions are being read.
    bool isReading() const { return stored_.isRunning(); }

    // Reads the stored suggestions; without an app the list empties and the picker keeps its rows.
    // For another app or market than before, the picker starts a new list without ticks.
    // A running scan goes on: callers cancel first.
    void load(std::optional<AppID> appId, std::string marketKey);
    // Starts a scan of at most `limit` candidates, replacing a running one.
    void run(AppID appId, std::string marketKey, std::int64_t limit);
    // Stops the scan and the reading of the list; the list keeps what it holds.
    void cancel();

Q_SIGNALS:
    void foundChanged();
    void progressChanged();

private:
    void reload(AppID appId, std::string marketKey);
    void setProgress(std::optional<DiscoveryProgress> progress);

    RankingDiscoveryService service_;
    std::vector<KeywordEvaluation> found_;
    KeywordPickerModel picker_;
    // The app and market whose finds the picker lists.
    std::optional<std::pair<AppID, std::string>> pickerList_;
    std::optional<DiscoveryProgress> progress_;
    // Declared last: they go first, with the work they run.
    BackgroundSlot stored_;
    ProgressFollower<DiscoveryProgress> scan_;
};

}
