/*
 * Holds the state of the ratings screen and reads its figures in the background. load() gathers a
 * summary and a chart series, and apply() stores them and may start a first collection, provided
 * open() marked the app as awaiting its first load and the summary has no last update.
 * Collections, whether started there or by sweep(), are counted in sweeps_ and lead to another
 * load when they succeed. The public setters signal a changed value but load nothing, so a new
 * time frame or chart country needs a load() afterwards.
 */
#include "app/ratings/RatingsViewModel.hpp"

#include <QString>

#include "engine/RatingsService.hpp"
#include "models/CountryCatalog.hpp"
#include "models/DayKey.hpp"
#include "store/RatingsRepository.hpp"

namespace kestravo {

namespace {

struct MetricText {
    RatingsViewModel::Metric metric;
    std::string_view text;
};
// text(Metric) uses the enum value as an index, so the rows must stay in the order of the enum.
constexpr MetricText kMetricTexts[] = {{RatingsViewModel::Metric::count, "Ratings Count"},
                                       {RatingsViewModel::Metric::average, "Average Rating"}};

struct TimeframeText {
    RatingsViewModel::Timeframe timeframe;
    std::string_view text;
    std::optional<std::int64_t> days;
};
// The rows must follow the order of Timeframe, because entry() indexes by the enum value. A row
// without days has no lower bound.
constexpr TimeframeText kTimeframeTexts[] = {{RatingsViewModel::Timeframe::week, "Last 7 days", 7},
                                             {RatingsViewModel::Timeframe::month, "Last 30 days", 30},
                                             {RatingsViewModel::Timeframe::quarter, "Last 90 days", 90},
                                             {RatingsViewModel::Timeframe::all, "All", std::nullopt}};

const TimeframeText& entry(RatingsViewModel::Timeframe timeframe) {
    return kTimeframeTexts[static_cast<std::size_t>(timeframe)];
}

// The comparison goes through QString so that case is also ignored for letters outside ASCII, as
// in country names.
bool contains(std::string_view text, const std::string& part) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()))
        .contains(QString::fromStdString(part), Qt::CaseInsensitive);
}

}

std::string RatingsViewModel::text(Metric metric) {
    return std::string(kMetricTexts[static_cast<std::size_t>(metric)].text);
}

std::string RatingsViewModel::text(Timeframe timeframe) { return std::string(entry(timeframe).text); }

// The match is exact, including case; an unknown text gives no value, so the caller has to choose
// the fallback.
std::optional<RatingsViewModel::Metric> RatingsViewModel::metricFromText(std::string_view text) {
    for (const auto& [metric, word] : kMetricTexts) {
        if (word == text) return metric;
    }
    return std::nullopt;
}

std::optional<RatingsViewModel::Timeframe> RatingsViewModel::timeframeFromText(std::string_view text) {
    for (const auto& known : kTimeframeTexts) {
        if (known.text == text) return known.timeframe;
    }
    return std::nullopt;
}

RatingsViewModel::RatingsViewModel(EngineContainer container, BackgroundJobs& jobs,
                                   std::shared_ptr<const NowProvider> now, QObject* parent)
    : QObject(parent), container_(std::move(container)), jobs_(jobs), now_(std::move(now)) {}

void RatingsViewModel::setMetric(Metric metric) {
    if (metric == metric_) return;
    metric_ = metric;
    Q_EMIT metricChanged();
}

void RatingsViewModel::setTimeframe(Timeframe timeframe) {
    if (timeframe == timeframe_) return;
    timeframe_ = timeframe;
    Q_EMIT timeframeChanged();
}

void RatingsViewModel::setChartCountry(std::optional<std::string> country) {
    if (country == chartCountry_) return;
    chartCountry_ = std::move(country);
    Q_EMIT chartCountryChanged();
}

void RatingsViewModel::setSearch(std::string search) {
    if (search == search_) return;
    search_ = std::move(search);
    Q_EMIT searchChanged();
}

void RatingsViewModel::setSummary(RatingsSummary summary) {
    if (summary == summary_) return;
    summary_ = std::move(summary);
    Q_EMIT summaryChanged();
}

void RatingsViewModel::setChartPoints(std::vector<RatingsPoint> points) {
    if (points == chartPoints_) return;
    chartPoints_ = std::move(points);
    Q_EMIT chartPointsChanged();
}

std::optional<std::string> RatingsViewModel::sinceDay() const {
    const auto days = entry(timeframe_).days;
    if (!days) return std::nullopt;
    // Counts back from today: on the 20th, the 7 days of the week time frame give the 13th.
    return DayKey::adding(-*days, DayKey::from(now_->now()));
}

bool RatingsViewModel::matchesSearch(const CountryRatings& line) const {
    if (search_.empty()) return true;
    const auto country = CountryCatalog::country(line.country);
    // Either match is enough: "de" finds a line whose code is DE and also one named Sweden. A code
    // the catalogue does not know stands in for its own name.
    return contains(country ? country->name : line.country, search_) || contains(line.country, search_);
}

std::vector<CountryRatings> RatingsViewModel::filteredCountries() const {
    std::vector<CountryRatings> lines;
    for (const auto& line : summary_.countries) {
        if (matchesSearch(line)) lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> RatingsViewModel::allStorefronts() { return RatingsService::allStorefronts(); }

void RatingsViewModel::load(std::optional<AppID> app) {
    if (!app) {
        // A load still running would otherwise come back later and fill the emptied screen again.
        loading_.cancel();
        setSummary(RatingsSummary::empty());
        setChartPoints({});
        return;
    }
    // Everything the worker needs is captured by value at the start, so changing the time frame or
    // the chart country meanwhile cannot mix two selections in one result.
    loading_.start(
        [ratings = RatingsRepository(container_.database()), app = *app, since = sinceDay(), country = chartCountry_] {
            Loaded loaded;
            // A read that fails leaves its part empty: the screen shows its empty states.
            try {
                loaded.summary = ratings.summary(app, since);
            } catch (const std::exception&) {
                // Cancellation has to leave the worker as cancellation; caught here like a failed
                // read, it would be turned into an empty summary.
                besteffort::rethrowCancellation();
                loaded.summary = RatingsSummary::empty();
            }
            if (!country) {
                // The summary already carries the history of all storefronts together, so no
                // second read is needed. If the summary could not be read, this series is empty
                // too.
                loaded.chartPoints = loaded.summary.history;
                return loaded;
            }
            try {
                loaded.chartPoints = ratings.countryHistory(app, *country, since);
            } catch (const std::exception&) {
                besteffort::rethrowCancellation();
            }
            return loaded;
        },
        [this, app = *app](Loaded loaded) { apply(app, std::move(loaded)); }, ignoreFailure);
}

void RatingsViewModel::apply(AppID app, Loaded loaded) {
    setSummary(std::move(loaded.summary));
    setChartPoints(std::move(loaded.chartPoints));
    // Just the first load after open() passes. The mark is cleared before collecting, because the
    // load that follows a collection comes through here again and would start another one if there
    // were still no last update.
    if (awaitingFirstLoad_ != app) return;
    awaitingFirstLoad_.reset();
    // An app that was never collected gets its first collection without a button press.
    if (summary_.lastUpdate) return;
    // Each sweepStarted() needs exactly one sweepEnded(): on success, on failure, or in
    // cancelFirstCollection() when the slot is cancelled.
    sweepStarted();
    firstCollection_.start([ratings = container_.ratings(), app] { ratings.snapshot({app}, allStorefronts()); },
                           [this, app] {
                               sweepEnded();
                               load(app);
                           },
                           [this](const std::exception_ptr&) { sweepEnded(); });
}

// Runs in jobs_ and not in firstCollection_, so neither open() nor close() cancels it.
void RatingsViewModel::sweep(AppID app) {
    sweepStarted();
    jobs_.run(
        this, [ratings = container_.ratings(), app] { ratings.snapshot({app}, allStorefronts()); },
        [this, app] {
            sweepEnded();
            load(app);
        },
        [this](const std::exception_ptr&) { sweepEnded(); });
}

void RatingsViewModel::open(std::optional<AppID> app) {
    cancelFirstCollection();
    // The mark must be set before load(), as apply() compares the loaded app with it.
    awaitingFirstLoad_ = app;
    load(app);
}

void RatingsViewModel::close() {
    // A load still under way may fill in its values after this, but without the mark it no longer
    // starts a collection.
    awaitingFirstLoad_.reset();
    cancelFirstCollection();
}

void RatingsViewModel::cancelFirstCollection() {
    // Without a running collection there is no sweepStarted() to balance, and sweepEnded() would
    // take the count below zero.
    if (!firstCollection_.isRunning()) return;
    // Its storefronts so far keep their snapshots; the app it was for is no longer shown, so it
    // loads nothing.
    firstCollection_.cancel();
    sweepEnded();
}

void RatingsViewModel::sweepStarted() {
    // A button collection for one app can overlap the first collection of another. The count then
    // goes 0, 1, 2, 1, 0, and the signal is sent on leaving 0 and on returning to it, not in
    // between.
    if (sweeps_++ == 0) Q_EMIT isSweepingChanged();
}

void RatingsViewModel::sweepEnded() {
    if (--sweeps_ == 0) Q_EMIT isSweepingChanged();
}

}
