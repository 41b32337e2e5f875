/*
 * Keeps the stored weekly popularity of one term and market for display. show() and reload() read
 * it through load_, where a newer request can cancel an older one, while fetch() first backfills
 * missing weeks through jobs_ and then reads in the same job. Both ways use read(), and changed()
 * tells the view to draw again.
 */
#include "app/research/ApplePopularityHistoryModel.hpp"

#include "engine/BestEffort.hpp"
#include "models/StoreMarket.hpp"
#include "store/CorpusRepository.hpp"

namespace kestravo {

ApplePopularityHistoryModel::ApplePopularityHistoryModel(CorpusService corpus, BackgroundJobs& jobs, QObject* parent)
    : QObject(parent), corpus_(std::move(corpus)), jobs_(jobs) {}

bool ApplePopularityHistoryModel::isMac() const { return StoreMarket::fromKey(market_).platform == StorePlatform::mac; }

// Static and fed by arguments alone, so that it can run on a worker without touching the model's
// members.
ApplePopularityHistoryModel::History ApplePopularityHistoryModel::read(const CorpusService& corpus,
                                                                       const std::string& term,
                                                                       const std::string& country) {
    History history;
    history.hasAppleData = corpus.hasAppleData();
    // An unreadable history shows as none; the messages then explain the empty state.
    const auto weeks = besteffort::orNone([&] { return CorpusRepository(corpus.database()).history(term, country); });
    for (const auto& [week, popularity] : weeks.value_or(std::vector<std::pair<std::string, std::int64_t>>{})) {
        history.points.push_back({week, popularity});
    }
    return history;
}

void ApplePopularityHistoryModel::show(std::string term, std::string market) {
    term_ = std::move(term);
    market_ = std::move(market);
    Q_EMIT changed();
    reload();
}

void ApplePopularityHistoryModel::reload() {
    load_.start([corpus = corpus_, term = term_,
                 country = StoreMarket::countryOfKey(market_)] { return read(corpus, term, country); },
                [this](History history) { apply(std::move(history)); }, ignoreFailure);
}

void ApplePopularityHistoryModel::apply(History history) {
    // A reload that finds the same weeks and the same availability sends no signal, which spares
    // the view a redraw.
    if (history.points == points_ && history.hasAppleData == hasAppleData_) return;
    points_ = std::move(history.points);
    hasAppleData_ = history.hasAppleData;
    Q_EMIT changed();
}

void ApplePopularityHistoryModel::fetch() {
    // One fetch runs at a time, whichever term it is for; isLoading_ stays true even when another
    // term is shown meanwhile.
    if (isLoading_) return;
    isLoading_ = true;
    Q_EMIT changed();
    const std::string term = term_;
    const std::string market = market_;
    jobs_.run(
        this,
        [corpus = corpus_, term, country = StoreMarket::countryOfKey(market)] {
            // The backfill must come before the read, or the result would lack the weeks just
            // fetched.
            corpus.backfillHistory({term}, country, kFetchWeeks);
            return read(corpus, term, country);
        },
        [this, term, market](History history) {
            isLoading_ = false;
            // A fetch that ends after the inspector moved on leaves the shown history alone.
            if (term == term_ && market == market_) {
                // A read begun before the backfill finished may hold older weeks; cancelling it
                // keeps it from replacing the fresh ones.
                load_.cancel();
                points_ = std::move(history.points);
                hasAppleData_ = history.hasAppleData;
            }
            // Sent even when the term has moved on, since the end of loading changes the spinner
            // and the fetch link.
            Q_EMIT changed();
        },
        [this](const std::exception_ptr&) {
            // The points from the last read stay as they are after a failure.
            isLoading_ = false;
            Q_EMIT changed();
        });
}

}
