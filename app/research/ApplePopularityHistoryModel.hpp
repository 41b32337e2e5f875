#pragma once

// Apple's stored weekly popularity of one term in the storefront country of a market, and the
// fetch of the weeks still missing (from Apple Search Ads, else the data feed). Whether Apple's
// data can be fetched at all is asked of the corpus service off the GUI thread with every read
// (it reads the keychain) and kept until the next one.

#include <QObject>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/bridge/BackgroundJobs.hpp"
#include "app/bridge/BackgroundSlot.hpp"
#include "engine/research/CorpusService.hpp"

namespace kestravo {

struct ApplePopularityWeek {
    std::string week; // the day key of the week's start, as stored
    std::int64_t popularity = 0;

    friend bool operator==(const ApplePopularityWeek&, const ApplePopularityWeek&) = default;
};

class ApplePopularityHistoryModel : public QObject {
    Q_OBJECT

public:
    // How far back a fetch reaches in one go.
    static constexpr std::int64_t kFetchWeeks = 60;

    ApplePopularityHistoryModel(CorpusService corpus, BackgroundJobs& jobs, QObject* parent = nullptr);

    const std::string& term() const { return term_; }
    const std::string& market() const { return market_; }
    bool isMac() const;
    const std::vector<ApplePopularityWeek>& points() const { return points_; }
    bool isLoading() const { return isLoading_; }
    // Credentials for Apple Search Ads or a data feed were there at the last read.
    bool hasAppleData() const { return hasAppleData_; }
    // The fetch button is offered.
    bool canFetch() const { return hasAppleData_ && !isMac(); }

    // Shows the term in the market: reads its stored weeks (a failed read shows none).
    void show(std::string term, std::string market);
    // Reads the shown term's weeks and whether Apple's data can be fetched again: for when the
    // Apple Search Ads connection changed.
    void reload();
    // Fetches the missing weeks of the shown term, then reads its weeks again. Not cancelled when
    // another term is shown; its reading then only lands when that term is shown again.
    void fetch();

Q_SIGNALS:
    void changed();

private:
    struct History {
        std::vector<ApplePopularityWeek> points;
        bool hasAppleData = false;
    };

    static History read(const CorpusService& corpus, const std::string& term, const std::string& country);
    void apply(History history);

    CorpusService corpus_;
    BackgroundJobs& jobs_;
    std::string term_;
    std::string market_;
    std::vector<ApplePopularityWeek> points_;
    bool isLoading_ = false;
    bool hasAppleData_ = false;
    BackgroundSlot load_;
};

}
