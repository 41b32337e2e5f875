/*
 * Drives the ratings view model against an in-memory database and a fake store, with the clock set
 * to noon on 2025-03-10. Loads and collections finish later than the call that starts them, so the
 * tests wait on isLoading, isSweeping or the summary before reading results. Search, metric and
 * time frame are set on that same model, and two table models are checked to follow it. The
 * collection tests script the /lookup answers to see which storefronts are asked, retried and
 * stored.
 */
#include "app/ratings/RatingsViewModel.hpp"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "app/ratings/RatingsCountryTableModel.hpp"
#include "app/ratings/RatingsHistoryTableModel.hpp"
#include "models/CountryCatalog.hpp"
#include "models/DayKey.hpp"
#include "store/RatingsRepository.hpp"
#include "support/StoreFormats.hpp"
#include "support/StoreHarness.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::waitUntil;

constexpr AppID kApp{7};
constexpr AppID kNeverCollected{8};
constexpr const char* kToday = "2025-03-10";

// Keeps the order of the lines, so comparing the result checks the sorting as well as the
// contents.
std::vector<std::string> codes(const std::vector<CountryRatings>& lines) {
    std::vector<std::string> result;
    for (const auto& line : lines) result.push_back(line.country);
    return result;
}

// App 7 has snapshots in three storefronts (one without ratings); the store answers lookups in
// virtual time.
class RatingsViewModelTest : public ::testing::Test {
protected:
    RatingsViewModelTest() {
        // Noon is twelve hours from either end of the day, so a small advance of the virtual clock
        // does not change what counts as today.
        h.clock->set(*DayKey::date(kToday) + std::chrono::hours(12));
        // Both apps are stored, but only kApp gets snapshots below. That difference decides
        // whether opening an app starts a collection.
        for (const AppID id : {kApp, kNeverCollected}) {
            StoreApp app;
            app.id = id;
            app.name = "App " + id.description();
            container.apps().upsert(app, true, h.clock->now());
        }
        // The newest counts add up to 1250 + 390 = 1640. Over the last week us gains 150 (1100 to
        // 1250) and de loses 10 (400 to 390), 140 together. jp was collected but has no ratings,
        // so the summary does not list it.
        RatingsRepository(container.database())
            .save({{kApp, "us", "2025-03-01", 1000, 4.5},
                   {kApp, "us", "2025-03-03", 1100, 4.5},
                   {kApp, "us", "2025-03-10", 1250, 4.6},
                   {kApp, "de", "2025-03-03", 400, 4.0},
                   {kApp, "de", "2025-03-10", 390, 4.1},
                   {kApp, "jp", "2025-03-10", 0, 0}});
    }

    // load returns before its result is there. A timeout records a failure and leaves this helper,
    // but the calling test goes on.
    void loaded(std::optional<AppID> app) {
        model.load(app);
        ASSERT_TRUE(waitUntil([&] { return !model.isLoading(); }));
    }

    // The order of these members matters: the container takes parts of the harness, and the model
    // takes the container and the jobs. Being declared last, the model is destroyed first.
    testing::StoreHarness h;
    EngineContainer container{AppDatabase::inMemory(), h.limiter, h.client, h.clock, h.endpoints()};
    BackgroundJobs jobs;
    RatingsViewModel model{container, jobs, h.clock};
};

TEST(RatingsTexts, MetricsAndTimeFramesReadBackFromTheirTexts) {
    // Looping over the published list means a metric added there later must also read back from
    // its text.
    for (const auto metric : RatingsViewModel::kMetrics) {
        EXPECT_EQ(RatingsViewModel::metricFromText(RatingsViewModel::text(metric)), metric);
    }
    for (const auto timeframe : RatingsViewModel::kTimeframes) {
        EXPECT_EQ(RatingsViewModel::timeframeFromText(RatingsViewModel::text(timeframe)), timeframe);
    }
    EXPECT_EQ(RatingsViewModel::text(RatingsViewModel::Timeframe::month), "Last 30 days");
    // Matching is exact, so a different capital letter is enough to find nothing.
    EXPECT_EQ(RatingsViewModel::timeframeFromText("last 30 days"), std::nullopt);
    EXPECT_EQ(RatingsViewModel::metricFromText("Average Rating"), RatingsViewModel::Metric::average);
}

TEST_F(RatingsViewModelTest, TheTimeFramesFirstDayCountsBackFromToday) {
    // From March 10, 7 days back is March 3, 30 days back is February 8 and 90 days back is
    // December 10 of the year before. The last choice has no lower bound.
    const std::pair<RatingsViewModel::Timeframe, std::optional<std::string>> cases[] = {
        {RatingsViewModel::Timeframe::week, "2025-03-03"},
        {RatingsViewModel::Timeframe::month, "2025-02-08"},
        {RatingsViewModel::Timeframe::quarter, "2024-12-10"},
        {RatingsViewModel::Timeframe::all, std::nullopt}};
    for (const auto& [timeframe, day] : cases) {
        model.setTimeframe(timeframe);
        EXPECT_EQ(model.sinceDay(), day);
    }
}

TEST_F(RatingsViewModelTest, LoadsTheSummaryAndTheChartedSeries) {
    loaded(kApp);
    const RatingsSummary& summary = model.summary();
    EXPECT_EQ(codes(summary.countries), (std::vector<std::string>{"us", "de"}));
    EXPECT_EQ(summary.totalRatings, 1640);
    EXPECT_EQ(summary.lastUpdate, "2025-03-10");
    // With no storefront chosen, the chart shows the history of all storefronts together, taken
    // from the summary.
    EXPECT_EQ(model.chartPoints(), summary.history);

    // With the week, the snapshot exactly seven days back is inside and is the baseline.
    model.setTimeframe(RatingsViewModel::Timeframe::week);
    loaded(kApp);
    EXPECT_EQ(model.summary().countries.front().change, 150);
    EXPECT_EQ(model.summary().totalChange, 140);

    // One storefront charted: its own days; one without snapshots: nothing, the summary stays.
    model.setChartCountry("us");
    loaded(kApp);
    // us has three snapshots, but March 1 lies before the week, which leaves March 3 and March 10.
    ASSERT_EQ(model.chartPoints().size(), 2u);
    EXPECT_EQ(model.chartPoints().back(), (RatingsPoint{"2025-03-10", 1250, 4.6}));
    model.setChartCountry("fr");
    loaded(kApp);
    EXPECT_TRUE(model.chartPoints().empty());
    EXPECT_FALSE(model.summary().countries.empty());

    // No app: empty, and the charted storefront stays chosen.
    loaded(std::nullopt);
    EXPECT_EQ(model.summary(), RatingsSummary::empty());
    EXPECT_TRUE(model.chartPoints().empty());
    EXPECT_EQ(model.chartCountry(), "fr");

    // The metric redraws; it reads nothing.
    QSignalSpy summaryChanged(&model, &RatingsViewModel::summaryChanged);
    model.setMetric(RatingsViewModel::Metric::average);
    // A queued signal would arrive only now, so the count of zero means something after this.
    testing::drainEvents();
    EXPECT_EQ(summaryChanged.count(), 0);
}

TEST_F(RatingsViewModelTest, TheSearchMatchesNamesInAnyCaseAndCodes) {
    loaded(kApp);
    // The single space is not trimmed: it matches the one inside "United States" and nothing in
    // "Germany". An empty search keeps all lines.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"", {"us", "de"}}, {"GERM", {"de"}}, {"de", {"de"}}, {"united", {"us"}},
        {" ", {"us"}},      {"xyz", {}},      {"Us", {"us"}},
    };
    for (const auto& [search, expected] : cases) {
        model.setSearch(search);
        EXPECT_EQ(codes(model.filteredCountries()), expected) << '"' << search << '"';
    }
}

TEST_F(RatingsViewModelTest, TheTableModelsFollowTheFilterTheSeriesAndTheMetric) {
    RatingsCountryTableModel countries(model);
    RatingsHistoryTableModel history(model);
    // In fatal mode the testers stop the run when a model's signals and rows disagree. They are
    // attached before the load, so they see the rows arrive and the later filter and metric
    // changes.
    QAbstractItemModelTester countryTester(&countries, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester historyTester(&history, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The table texts are formatted with the default locale, so it is fixed before any cell is
    // read.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    loaded(kApp);
    ASSERT_EQ(countries.rowCount(), 2);
    EXPECT_EQ(countries.index(0, RatingsCountryTableModel::ratings).data().toString(), QStringLiteral("1.2K"));
    // The newest count for de is 390 after 400, hence a down arrow and 10.
    EXPECT_EQ(countries.index(1, RatingsCountryTableModel::ratings).data(RatingsCountryTableModel::ChangeRole),
              QStringLiteral(u"\u219310"));
    EXPECT_EQ(countries.index(1, RatingsCountryTableModel::average).data().toString(), QStringLiteral("4.10"));
    EXPECT_EQ(countries.rowOf("de"), 1);
    model.setSearch("germany");
    EXPECT_EQ(countries.rowCount(), 1);

    // Newest day first, in the chosen metric.
    ASSERT_EQ(history.rowCount(), 3);
    EXPECT_EQ(history.index(0, 0).data().toString(), QStringLiteral("2025-03-10"));
    EXPECT_EQ(history.index(0, 1).data().toString(), QStringLiteral("1,640"));
    model.setMetric(RatingsViewModel::Metric::average);
    // Row 2 is the oldest day, March 1, when only us had a snapshot, so its 4.5 is the average for
    // the day.
    EXPECT_EQ(history.index(2, 1).data().toString(), QStringLiteral("4.50"));
}

// Every storefront of the catalogue is asked, in order; those that fail or do not list the app
// get no snapshot, the others do.
TEST_F(RatingsViewModelTest, ACollectionAsksEveryStorefrontAndKeepsWhatAnswered) {
    // Three ways of getting no snapshot: a server error for gb, a missing page for fr and an empty
    // result for jp. The 900 ratings for us put it ahead of the others, which have 10.
    h.store.respond("/lookup", [](const testing::ReceivedRequest& request) {
        const auto country = request.queryValue("country").value_or("");
        if (country == "gb") return testing::FakeAnswer::failure(500);
        if (country == "fr") return testing::FakeAnswer::failure(404);
        if (country == "jp") return testing::FakeAnswer::ok(testing::formats::itunesAnswer({}));
        auto app = testing::formats::itunesApp(kNeverCollected.rawValue, "Fresh");
        app["userRatingCount"] = country == "us" ? 900 : 10;
        return testing::FakeAnswer::ok(testing::formats::itunesAnswer({app}));
    });
    QSignalSpy sweeping(&model, &RatingsViewModel::isSweepingChanged);
    model.sweep(kNeverCollected);
    EXPECT_TRUE(model.isSweeping());
    // The end of the collection and the reloaded summary are separate events, so both are awaited.
    ASSERT_TRUE(
        waitUntil([&] { return !model.isSweeping() && !model.summary().countries.empty(); }, std::chrono::seconds(60)));
    // One signal for the start and one for the end.
    EXPECT_EQ(sweeping.count(), 2);

    std::vector<std::string> asked;
    for (const auto& request : h.store.received("/lookup")) asked.push_back(request.queryValue("country").value_or(""));
    // A server error is retried before the storefront is given up.
    EXPECT_EQ(std::ranges::count(asked, "gb"), 3);
    // unique merges only neighbouring repeats. The three requests for gb shrink to one because
    // retries come directly after each other, and the comparison then checks the order too.
    asked.erase(std::unique(asked.begin(), asked.end()), asked.end());
    EXPECT_EQ(asked, RatingsViewModel::allStorefronts());
    const auto& lines = model.summary().countries;
    // The three are gb, fr and jp.
    EXPECT_EQ(lines.size(), CountryCatalog::all().size() - 3);
    EXPECT_EQ(lines.front().country, "us");
    for (const auto* failed : {"gb", "fr", "jp"}) {
        EXPECT_EQ(std::ranges::count(codes(lines), failed), 0) << failed;
    }
    EXPECT_EQ(model.summary().lastUpdate, kToday);
}

TEST_F(RatingsViewModelTest, OpeningAnAppThatWasNeverCollectedCollectsItOnce) {
    // The answer is held back, so the collection is still running when the next app is opened.
    h.store.answer("/lookup", testing::FakeAnswer::stalled());
    model.open(kNeverCollected);
    ASSERT_TRUE(waitUntil([&] { return model.isSweeping(); }));
    // Ensures that one lookup has reached the store, which gives the count of 1 below its meaning.
    h.store.waitForRequests(1);

    // Showing another app cancels that collection and loads the other app only.
    model.open(kApp);
    EXPECT_FALSE(model.isSweeping());
    // 1640 is the total of app 7, so its summary has replaced that of the other app.
    ASSERT_TRUE(waitUntil([&] { return model.summary().totalRatings == 1640; }));
    testing::drainEvents();
    EXPECT_FALSE(model.isSweeping());
    // Still the single first request: the cancelled collection asked no further storefront, and
    // app 7 started none of its own.
    EXPECT_EQ(h.store.received("/lookup").size(), 1u);
    h.store.release();

    // An app with snapshots is not collected again.
    model.close();
    model.open(kApp);
    testing::drainEvents();
    EXPECT_FALSE(model.isSweeping());
}

}
}
