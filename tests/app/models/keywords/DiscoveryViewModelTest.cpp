/*
 * Drives the discovery model against a fake store and a test database, from loading stored
 * suggestions to running, cancelling and replacing a scan. Loads and scans finish asynchronously,
 * so the tests wait on the model's state and drain the event loop before claiming that nothing
 * more arrives. The model's found list and the picker's rows normally match, but they part when no
 * app is chosen. A scan shows as a present progress value, which goes away when the scan ends or
 * is cancelled.
 */
#include "app/keywords/DiscoveryViewModel.hpp"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "app/research/SuggestionsViewModel.hpp"
#include "support/ResearchWorld.hpp"
#include "support/StoreFormats.hpp"

namespace kestravo {
namespace {

using testing::FakeAnswer;
using testing::ReceivedRequest;
using testing::waitUntil;
namespace formats = testing::formats;

// Keeps the order of the evaluations, so comparisons with it check the sorting as well as the
// contents.
std::vector<std::string> termsOf(const std::vector<KeywordEvaluation>& evaluations) {
    std::vector<std::string> terms;
    for (const auto& evaluation : evaluations) terms.push_back(evaluation.term);
    return terms;
}

// The own app "Grid Art" by "Lumo": its scan's candidates are "grid art", "grid" and "art", and
// the store lists it for "grid art" only.
class DiscoveryViewModelTest : public testing::ResearchWorld {
protected:
    DiscoveryViewModelTest() {
        StoreApp app;
        app.id = AppID{1};
        app.name = "Grid Art";
        app.developerName = "Lumo";
        container.apps().upsert(app, true, harness.clock->now());
        harness.store.respond("/search", [](const ReceivedRequest& request) {
            // Any term but "grid art" is answered with app 7, a valid result that does not list
            // the own app, so "grid" and "art" count as checked but not found.
            const bool hit = request.queryValue("term") == "grid art";
            return FakeAnswer::ok(formats::itunesAnswer({formats::itunesApp(hit ? 1 : 7, "Some App")}));
        });
    }

    // A stored read of an untracked term that lists the app.
    void foundBefore(const std::string& term) const {
        read(container.keywords().findOrCreate(term, harness.clock->now()), term, "us", {1});
    }
    // Runs a scan to its end and waits until the list holds the expected terms.
    void scanned(std::int64_t limit, const std::vector<std::string>& expected) {
        // A change without progress counts as the end only after progress has been seen, so a
        // signal from before the scan starts cannot end the wait early.
        bool started = false, ended = false;
        auto watch = QObject::connect(&model, &DiscoveryViewModel::progressChanged, [&] {
            started = started || model.progress().has_value();
            ended = started && !model.progress();
        });
        model.run(AppID{1}, "us", limit);
        ASSERT_TRUE(waitUntil([&] { return ended; }));
        QObject::disconnect(watch);
        // The end of the scan and the final list are waited for separately, as the list may still
        // be loading when progress goes away.
        ASSERT_TRUE(waitUntil([&] { return termsOf(model.found()) == expected; }));
    }

    DiscoveryViewModel model{container};
};

TEST_F(DiscoveryViewModelTest, LoadsTheStoredSuggestionsAndWithoutAnAppKeepsThePickersRows) {
    EXPECT_EQ(model.picker().minPopularity(), KeywordPickerModel::kDefaultMinPopularity);
    foundBefore("grid maker");
    track(1, "tracked grid");
    // This term has a stored read that lists the app too, but it is already tracked, so it must
    // not be suggested.
    foundBefore("tracked grid");
    model.load(AppID{1}, "us");
    ASSERT_TRUE(waitUntil([&] { return !model.found().empty(); }));
    EXPECT_EQ(termsOf(model.found()), std::vector<std::string>{"grid maker"});
    EXPECT_EQ(model.picker().rows(), model.found());
    model.load(std::nullopt, "us");
    EXPECT_TRUE(model.found().empty());
    EXPECT_EQ(termsOf(model.picker().rows()), std::vector<std::string>{"grid maker"});
}

TEST_F(DiscoveryViewModelTest, TicksBelongToTheAppAndMarketOfTheirList) {
    foundBefore("grid maker");
    // Each round changes one half of the key, first the app and then the market, to show that
    // either alone makes it another list.
    for (const auto& [app, market] : {std::pair(AppID{2}, "us"), std::pair(AppID{1}, "gb")}) {
        SCOPED_TRACE(market);
        model.load(AppID{1}, "us");
        ASSERT_TRUE(waitUntil([&] { return !model.picker().rows().empty(); }));
        model.picker().setTicked("grid maker", true);
        model.load(AppID{1}, "us");
        EXPECT_EQ(model.picker().selection(), std::set<std::string>{"grid maker"}) << "the same list keeps them";

        // The checks follow without a wait: the old rows and ticks must be gone when load returns,
        // not when the new list arrives.
        model.load(app, market);
        EXPECT_TRUE(model.picker().selection().empty());
        EXPECT_TRUE(model.picker().rows().empty()) << "no row of the old list can be ticked again";
    }
}

TEST_F(DiscoveryViewModelTest, AScanReportsItsProgressAndTheListGrowsWithItsFinds) {
    foundBefore("grid maker");
    std::vector<DiscoveryProgress> values;
    QObject::connect(&model, &DiscoveryViewModel::progressChanged, [&] {
        if (model.progress()) values.push_back(*model.progress());
    });
    scanned(80, {"grid art", "grid maker"});
    ASSERT_GE(values.size(), 2u);
    EXPECT_EQ(values[0], (DiscoveryProgress{0, 80, 0, true})) << "running from the start, before any request";
    // The total starts as the limit of 80 and drops to 3 once the candidates are known. The 1 is
    // the stored "grid maker"; of the three candidates only "grid art" lists the app, so the count
    // ends at 2.
    EXPECT_EQ(values[1], (DiscoveryProgress{0, 3, 1, true}));
    EXPECT_EQ(values.back(), (DiscoveryProgress{3, 3, 2, false}));
    EXPECT_FALSE(model.isScanning());
    EXPECT_FALSE(model.progress());
    EXPECT_EQ(model.picker().rows(), model.found());
}

TEST_F(DiscoveryViewModelTest, AScanWithoutBudgetReadsTheStoredOnesOnceAndEnds) {
    foundBefore("grid maker");
    scanned(0, {"grid maker"});
    EXPECT_TRUE(harness.store.received("/search").empty());
}

TEST_F(DiscoveryViewModelTest, CancellingStopsTheScanAndKeepsTheList) {
    foundBefore("grid maker");
    harness.store.respond("/search", [](const ReceivedRequest&) { return FakeAnswer::stalled(); });
    model.run(AppID{1}, "us", 80);
    // Waits for the stored row and for the running scan, so that the cancel comes while a request
    // is stalled and there is a list to keep.
    ASSERT_TRUE(waitUntil([&] { return model.found().size() == 1 && model.isScanning(); }));
    model.cancel();
    EXPECT_FALSE(model.progress());
    // Lets the stalled answers go only after the cancel, to show that a late one does not bring
    // the progress back.
    harness.store.release();
    testing::drainEvents();
    EXPECT_FALSE(model.progress());
    EXPECT_EQ(termsOf(model.found()), std::vector<std::string>{"grid maker"});
}

TEST_F(DiscoveryViewModelTest, ASecondRunReplacesTheFirst) {
    harness.store.respond("/search", [](const ReceivedRequest&) { return FakeAnswer::stalled(); });
    model.run(AppID{1}, "us", 80);
    ASSERT_TRUE(waitUntil([&] { return model.isScanning(); }));
    std::vector<DiscoveryProgress> values;
    // Connected after the first run was seen scanning and before the second starts, so what it
    // collects should come from the second run alone.
    QObject::connect(&model, &DiscoveryViewModel::progressChanged, [&] {
        if (model.progress()) values.push_back(*model.progress());
    });
    model.run(AppID{1}, "us", 0);
    harness.store.release();
    ASSERT_TRUE(waitUntil([&] { return !model.progress(); }));
    testing::drainEvents();
    EXPECT_FALSE(model.progress());
    // The second run has a budget of 0 and so a total of 0; any other total would be a report from
    // the replaced run.
    for (const auto& value : values) EXPECT_EQ(value.total, 0);
}

TEST_F(DiscoveryViewModelTest, TheSuggestionsModelStartsEmpty) {
    SuggestionsViewModel suggestions(container);
    EXPECT_TRUE(suggestions.rows().empty());
    EXPECT_FALSE(suggestions.isRefreshing());
    EXPECT_FALSE(suggestions.errorMessage());
    EXPECT_FALSE(suggestions.statusMessage());
}

}
}
