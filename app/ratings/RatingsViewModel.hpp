#pragma once

// The ratings screen: the selected app's ratings over a time frame (totals, one line per
// storefront, a day-by-day history), the series the chart shows (all storefronts or one), the
// storefront search, and collecting today's ratings from every storefront on request.

#include <QObject>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/bridge/BackgroundJobs.hpp"
#include "app/bridge/BackgroundSlot.hpp"
#include "engine/EngineContainer.hpp"
#include "models/AppID.hpp"
#include "models/Clock.hpp"
#include "models/Ratings.hpp"

namespace kestravo {

class RatingsViewModel : public QObject {
    Q_OBJECT

public:
    enum class Metric { count, average };
    enum class Timeframe { week, month, quarter, all };
    static constexpr Metric kMetrics[] = {Metric::count, Metric::average};
    static constexpr Timeframe kTimeframes[] = {Timeframe::week, Timeframe::month, Timeframe::quarter, Timeframe::all};
    // "Ratings Count", "Average Rating"; "Last 7 days", "Last 30 days", "Last 90 days", "All".
    static std::string text(Metric metric);
    static std::string text(Timeframe timeframe);
    static std::optional<Metric> metricFromText(std::string_view text);
    static std::optional<Timeframe> timeframeFromText(std::string_view text);

    // `jobs` runs the collections started by the update button, which nothing cancels; `now`
    // gives today's day for the time frames.
    RatingsViewModel(EngineContainer container, BackgroundJobs& jobs,
                     std::shared_ptr<const NowProvider> now = std::make_shared<SystemNow>(), QObject* parent = nullptr);

    const RatingsSummary& summary() const { return summary_; }
    Metric metric() const { return metric_; }
    void setMetric(Metric metric);
    Timeframe timeframe() const { return timeframe_; }
    void setTimeframe(Timeframe timeframe);
    // The storefront whose history is charted; none charts all storefronts together.
    const std::optional<std::string>& chartCountry() const { return chartCountry_; }
    void setChartCountry(std::optional<std::string> country);
    // Ordered by day ascending.
    const std::vector<RatingsPoint>& chartPoints() const { return chartPoints_; }
    bool isSweeping() const { return sweeps_ > 0; }
    // A load has not come back yet.
    bool isLoading() const { return loading_.isRunning(); }
    const std::string& search() const { return search_; }
    void setSearch(std::string search);

    // The storefront lines that match the search, in the summary's order.
    std::vector<CountryRatings> filteredCountries() const;
    // The first day of the time frame; none for all.
    std::optional<std::string> sinceDay() const;
    // Whether the storefront's catalogue name (else its code) or its code contains the search in
    // any case; an empty search matches every line.
    bool matchesSearch(const CountryRatings& line) const;
    // Every storefront of the catalogue, in catalogue order: what a collection covers.
    static std::vector<std::string> allStorefronts();

    // Reads the app's summary over the time frame and the charted series; without an app, empties
    // both. The load started last is the one whose values remain.
    void load(std::optional<AppID> app);
    // Collects today's ratings of the app from every storefront, then loads it. Runs to its end.
    void sweep(AppID app);

    // The screen shows an app: loads it and, when it has never been collected, collects its
    // ratings once. Leaving the screen or showing another app cancels that collection.
    void open(std::optional<AppID> app);
    void close();

Q_SIGNALS:
    void summaryChanged();
    void metricChanged();
    void timeframeChanged();
    void chartCountryChanged();
    void chartPointsChanged();
    void isSweepingChanged();
    void searchChanged();

private:
    struct Loaded {
        RatingsSummary summary;
        std::vector<RatingsPoint> chartPoints;
    };

    void apply(AppID app, Loaded loaded);
    void setSummary(RatingsSummary summary);
    void setChartPoints(std::vector<RatingsPoint> points);
    void sweepStarted();
    void sweepEnded();
    void cancelFirstCollection();

    EngineContainer container_;
    BackgroundJobs& jobs_;
    std::shared_ptr<const NowProvider> now_;
    RatingsSummary summary_ = RatingsSummary::empty();
    Metric metric_ = Metric::count;
    Timeframe timeframe_ = Timeframe::all;
    std::optional<std::string> chartCountry_;
    std::vector<RatingsPoint> chartPoints_;
    int sweeps_ = 0;
    std::string search_;
    // The app the screen opened whose first load has not come back yet.
    std::optional<AppID> awaitingFirstLoad_;
    BackgroundSlot loading_;
    BackgroundSlot firstCollection_;
};

}
