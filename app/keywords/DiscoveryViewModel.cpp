#include "app/keywords/DiscoveryViewModel.hpp"

#include <memory>

#include "app/platform/BackgroundPriority.hpp"

namespace kestravo {

DiscoveryViewModel::DiscoveryViewModel(const EngineContainer& container, QObject* parent)
    : QObject(parent), service_(container.rankingDiscovery()) {}

void DiscoveryViewModel::load(std::optional<AppID> appId, std::string marketKey) {
    if (!appId) {
        stored_.cancel();
        if (found_.empty()) return;
        found_.clear();
        Q_EMIT foundChanged();
        return;
    }
    // The picker's rows and ticks were made for another app or market: none of them may be
    // added to this one.
    if (pickerList_ != std::pair(*appId, marketKey)) {
        pickerList_ = std::pair(*appId, marketKey);
        picker_.replaceList({});
    }
    reload(*appId, std::move(marketKey));
}

void DiscoveryViewModel::reload(AppID appId, std::string marketKey) {
    // One kind of work with the load: the newest reading is the one that lands.
    stored_.start(
        [service = service_, appId, marketKey = std::move(marketKey)] {
            // A whole storefront's reads, for a button and a sheet: behind the screens' work.
            lowerThisThreadsPriority();
            return service.found(appId, marketKey);
        },
        [this](std::vector<KeywordEvaluation> found) {
            if (found != found_) {
                found_ = std::move(found);
                Q_EMIT foundChanged();
            }
            picker_.setRows(found_);
        },
        ignoreFailure);
}

void DiscoveryViewModel::setProgress(std::optional<DiscoveryProgress> progress) {
    if (progress == progress_) return;
    progress_ = progress;
    Q_EMIT progressChanged();
}

void DiscoveryViewModel::run(AppID appId, std::string marketKey, std::int64_t limit) {
    auto lastFound = std::make_shared<std::int64_t>(-1);
    // Gathering the candidates takes requests before the scan's first report: the scan shows as
    // running, and can be stopped, from the start.
    setProgress(DiscoveryProgress{0, limit, static_cast<std::int64_t>(found_.size()), true});
    // Following the new scan drops the old one's stream, which stops it.
    scan_.follow(
        service_.discover(appId, marketKey, limit),
        [this, lastFound, appId, marketKey](DiscoveryProgress value) {
            setProgress(value);
            // Values that only move `checked` on change nothing else.
            if (value.found == *lastFound && value.isRunning) return;
            *lastFound = value.found;
            reload(appId, marketKey);
        },
        [this] { setProgress(std::nullopt); });
}

void DiscoveryViewModel::cancel() {
    scan_.stop();
    stored_.cancel();
    setProgress(std::nullopt);
}

}
