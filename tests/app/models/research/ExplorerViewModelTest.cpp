/*
 * Runs the explorer view model against a test database and a fake store, and checks what its
 * searches, crawl, scoring and tracking publish. The fixture fills a small corpus for two
 * countries and registers the store's answers. Work started on the model ends later, so a test
 * calls a method, polls with waitUntil until a published value flips, and then reads the rest.
 * Tests about stopping or cancelling register an answer that stalls, act while the request hangs,
 * and release it to show that nothing late gets through.
 */
#include "app/research/ExplorerViewModel.hpp"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <functional>
#include <tuple>

#include "sources/SearchHintsAdapter.hpp"
#include "support/ResearchWorld.hpp"
#include "support/StoreFormats.hpp"

namespace kestravo {
namespace {

using testing::FakeAnswer;
using testing::ReceivedRequest;
using testing::waitUntil;
namespace formats = testing::formats;
using Source = CorpusTerm::Source;

// The fixture and the stop test both register on this path; the later registration has to take
// over from the fixture's answer.
constexpr const char* kHintsPath = "/WebObjects/MZSearchHints.woa/wa/hints";

// Keeps the order of the rows, so comparing the result checks the sorting as well as the matches.
std::vector<std::string> termsOf(const std::vector<CorpusTerm>& rows) {
    std::vector<std::string> terms;
    for (const auto& row : rows) terms.push_back(row.term);
    return terms;
}

// A corpus in us and gb; the store answers hints and searches from the tables the tests fill.
class ExplorerViewModelTest : public testing::ResearchWorld {
protected:
    // The expected counts follow from these rows: three apple and five autocomplete terms in us
    // give CorpusCounts{3, 5}, and the one gb row brings the total over all stores to 9. A row
    // added here changes those numbers in several tests.
    ExplorerViewModelTest() {
        corpus("us", "photo editor", Source::apple, 70, "PHOTO_VIDEO");
        corpus("us", "photo", Source::apple, 90, "PHOTO_VIDEO");
        corpus("us", "photo collage", Source::autocomplete);
        corpus("us", "game", Source::apple, 40, "GAMES");
        // Paired with the next row for the filter text 0%. Read as a wildcard it would match both
        // rows; read literally it matches this one alone.
        corpus("us", "100% free", Source::autocomplete);
        corpus("us", "1000 free", Source::autocomplete);
        corpus("us", "snake_case", Source::autocomplete, 5);
        corpus("us", "фото", Source::autocomplete);
        corpus("gb", "photo", Source::apple, 80);
        // hintsFor runs when a request arrives, not while the fixture is being built. A request
        // without a term is treated as an empty prefix and gets no hints.
        harness.store.respond(kHintsPath, [this](const ReceivedRequest& request) {
            std::vector<std::pair<std::string, std::optional<std::string>>> entries;
            for (const auto& term : hintsFor(request.queryValue("term").value_or(""))) entries.emplace_back(term, "1");
            return FakeAnswer::ok(formats::hintsPlist(entries), "text/xml");
        });
        // App 1 comes first in the answer whatever the term is, which is why scoring finds it at
        // position 1.
        harness.store.respond("/search", [](const ReceivedRequest&) {
            return FakeAnswer::ok(
                formats::itunesAnswer({formats::itunesApp(1, "Snap"), formats::itunesApp(9, "Other")}));
        });
    }

    // The capitals in Phone Case let the live search test see that a hint ends up in the corpus as
    // phone case.
    virtual std::vector<std::string> hintsFor(const std::string& prefix) const {
        if (prefix == "pho") return {"photo booth", "Phone Case"};
        return {};
    }

    // Relies on search() setting isSearching before it returns; otherwise the wait would end at
    // once and the old rows would be read. The fatal assertion leaves only this helper, so after a
    // timeout the test is marked failed but its next lines still run.
    void searched(const std::string& country = "us") {
        model.search(country, country, AppID{1});
        ASSERT_TRUE(waitUntil([&] { return !model.isSearching(); }));
    }
    // Member initialisers run before the constructor body, so the model exists before the corpus
    // rows and the store's answers do. It finds them because it reads the corpus when a search is
    // made.
    ExplorerViewModel model{container,
                            CorpusService(db, std::make_shared<SearchHintsAdapter>(harness.client, harness.endpoints()),
                                          {}, std::nullopt, harness.clock),
                            jobs};
};

// The unfiltered order can be traced by hand: popularity 90, 70, 40 and 5 come first, then the
// rows without one by length. фото has 4 characters, 100% free and 1000 free have 9 each and are
// split by text because % sorts before 0, and photo collage has 13.
TEST_F(ExplorerViewModelTest, SearchesTheCountrysCorpusUnderEveryFilter) {
    struct Case {
        const char* name;
        std::function<void(ExplorerViewModel&)> filter;
        std::vector<std::string> expected;
    };
    // Both popularity bounds are inclusive: game, at exactly 40, passes a minimum of 40 and also a
    // maximum of 40. A row without popularity fails a minimum but passes a maximum.
    const Case cases[] = {
        {"no filter: missing popularity last, then popularity, length, text",
         [](auto&) {},
         {"photo", "photo editor", "game", "snake_case", "фото", "100% free", "1000 free", "photo collage"}},
        {"contains, normalised",
         [](auto& m) { m.setContains("  PHOTO "); },
         {"photo", "photo editor", "photo collage"}},
        {"contains blank does not filter",
         [](auto& m) { m.setContains("   "); },
         {"photo", "photo editor", "game", "snake_case", "фото", "100% free", "1000 free", "photo collage"}},
        {"percent is literal", [](auto& m) { m.setContains("0%"); }, {"100% free"}},
        {"underscore is literal", [](auto& m) { m.setContains("e_c"); }, {"snake_case"}},
        {"min drops unknown popularity", [](auto& m) { m.setMinPopularity(40); }, {"photo", "photo editor", "game"}},
        {"max keeps unknown popularity",
         [](auto& m) { m.setMaxPopularity(40); },
         {"game", "snake_case", "фото", "100% free", "1000 free", "photo collage"}},
        {"source", [](auto& m) { m.setSource(Source::apple); }, {"photo", "photo editor", "game"}},
        {"genre", [](auto& m) { m.setGenre("GAMES"); }, {"game"}},
        {"everything at once",
         [](auto& m) {
             // The text leaves photo at 90, photo editor at 70 and photo collage without
             // popularity. The range 50 to 80 then drops the first as too high and the last as
             // unknown, so one row remains.
             m.setContains("photo");
             m.setMinPopularity(50);
             m.setMaxPopularity(80);
             m.setSource(Source::apple);
             m.setGenre("PHOTO_VIDEO");
         },
         {"photo editor"}},
    };
    for (const auto& c : cases) {
        // A new model for each case keeps the filters of one case from leaking into the next. The
        // hints adapter may be null here because only the stored corpus is searched.
        ExplorerViewModel fresh(container, CorpusService(db, nullptr, {}, std::nullopt, harness.clock), jobs);
        c.filter(fresh);
        fresh.search("us", "us", AppID{1});
        ASSERT_TRUE(waitUntil([&] { return !fresh.isSearching(); })) << c.name;
        EXPECT_EQ(termsOf(fresh.results()), c.expected) << c.name;
        // The counts follow the rows.
        EXPECT_TRUE(waitUntil([&] {
            // The same numbers are expected in each case: the counts describe the country's whole
            // corpus and ignore the filters.
            return fresh.counts() == CorpusCounts{3, 5} && fresh.totalAllStores() == 9;
        })) << c.name;
    }
}

TEST_F(ExplorerViewModelTest, ASearchWithoutMatchesStillCountsTheCorpus) {
    model.setContains("zzz");
    searched();
    EXPECT_TRUE(model.results().empty());
    EXPECT_TRUE(model.evaluations().empty());
    EXPECT_EQ(model.counts(), (CorpusCounts{3, 5}));
    EXPECT_EQ(model.totalAllStores(), 9);
    // No row was added for fr, so the zeros come from the country and not from the zzz filter,
    // which is still set.
    searched("fr");
    EXPECT_EQ(model.counts(), (CorpusCounts{0, 0}));
}

// Each search works with the filter that was set when it was called, so the two would give
// different rows. The second call makes the first one's result void, whichever finishes first.
TEST_F(ExplorerViewModelTest, OnlyTheNewestOfTwoQuickSearchesIsWritten) {
    QSignalSpy landed(&model, &ExplorerViewModel::resultsChanged);
    model.setContains("game");
    model.search("us", "us", AppID{1});
    model.setContains("photo editor");
    model.search("us", "us", AppID{1});
    EXPECT_TRUE(model.isSearching());
    ASSERT_TRUE(waitUntil([&] { return !model.isSearching(); }));
    // Gives a late result of the first search the chance to arrive. Without this the signal count
    // could be read too early to notice a second write.
    testing::drainEvents();
    EXPECT_EQ(termsOf(model.results()), std::vector<std::string>{"photo editor"});
    EXPECT_EQ(landed.count(), 1);
    EXPECT_TRUE(waitUntil([&] { return model.counts() == CorpusCounts{3, 5}; }));
}

// The script is applied to rows already held: visibleResults() shrinks while the loaded results
// stay, so clearing the script brings all eight back without isSearching changing.
TEST_F(ExplorerViewModelTest, TheScriptNarrowsTheResultsWithoutASearch) {
    searched();
    QSignalSpy searching(&model, &ExplorerViewModel::searchingChanged);
    model.setScript(TermScript::cyrillic);
    EXPECT_EQ(termsOf(model.visibleResults()), std::vector<std::string>{"фото"});
    model.setScript(TermScript::other);
    EXPECT_EQ(termsOf(model.visibleResults()), (std::vector<std::string>{}));
    model.setScript(std::nullopt);
    EXPECT_EQ(model.visibleResults().size(), 8u);
    EXPECT_EQ(searching.count(), 0);
}

TEST_F(ExplorerViewModelTest, StoredEvaluationsFollowTheListedTerms) {
    addApp(1, "Snap");
    // The keyword is created but not tracked; a stored read and a score are enough for its
    // evaluation to appear.
    const auto keyword = container.keywords().findOrCreate("photo editor", harness.clock->now());
    read(keyword, "photo editor", "us", {9, 1});
    score(keyword, "us", today(), 70, 33);
    searched();
    ASSERT_TRUE(waitUntil([&] { return model.evaluations().contains("photo editor"); }));
    // The stored read lists apps 9 and 1 in that order, which puts the selected app 1 second.
    EXPECT_EQ(model.evaluations().at("photo editor").position, 2);
    EXPECT_EQ(model.evaluations().at("photo editor").difficulty, 33);
    // Eight terms are listed but only this one has stored data; the others get no entry instead of
    // an empty one.
    EXPECT_EQ(model.evaluations().size(), 1u);
    model.setContains("game");
    searched();
    ASSERT_TRUE(waitUntil([&] { return model.evaluations().empty(); }));
}

TEST_F(ExplorerViewModelTest, LiveSearchAddsTheStoresHintsThenSearches) {
    model.setContains("pho");
    model.liveSearch("pho", "us", "us", AppID{1});
    // photo booth is not among the fixture's rows, so seeing it shows that the hints were stored
    // first and the search ran after them.
    ASSERT_TRUE(waitUntil([&] {
        const auto terms = termsOf(model.results());
        return std::ranges::find(terms, "photo booth") != terms.end();
    }));
    const auto terms = termsOf(model.results());
    EXPECT_NE(std::ranges::find(terms, "phone case"), terms.end());
    // The two hints count as autocomplete terms, raising that count from 5 to 7 while the apple
    // count stays at 3.
    EXPECT_TRUE(waitUntil([&] { return model.counts() == CorpusCounts{3, 7}; }));
}

TEST_F(ExplorerViewModelTest, TheCrawlFillsTheListAndEndsWithItsMessage) {
    model.startAutocompleteCrawl("us", "us", AppID{1});
    ASSERT_TRUE(waitUntil([&] { return model.job() && !model.job()->isRunning; }));
    EXPECT_EQ(model.job()->message, "Autocomplete crawl complete");
    // One step per prefix. The stop test shows f as the sixth, which fits one step for each letter
    // from a to z.
    EXPECT_EQ(model.job()->done, 26);
    // The last value searched again with the filters of the moment.
    ASSERT_TRUE(waitUntil([&] { return !model.isSearching() && !model.results().empty(); }));
    // Stopping a job that has already ended keeps its last value and must not set it running
    // again.
    model.stopJob();
    EXPECT_FALSE(model.job()->isRunning);
}

TEST_F(ExplorerViewModelTest, StoppingAJobMarksItsLastValueNotRunning) {
    // Without a job there is nothing to mark, so stopping leaves the value empty and does not
    // create one.
    model.stopJob();
    EXPECT_FALSE(model.job());
    // The sixth prefix hangs, after the first running value.
    harness.store.respond(kHintsPath, [](const ReceivedRequest& request) {
        // The hanging answer keeps the crawl from finishing by itself before the test stops it.
        if (request.queryValue("term") == "f") return FakeAnswer::stalled();
        return FakeAnswer::ok(formats::hintsPlist({}), "text/xml");
    });
    model.startAutocompleteCrawl("us", "us", AppID{1});
    ASSERT_TRUE(waitUntil([&] { return model.job().has_value(); }));
    EXPECT_TRUE(model.job()->isRunning);
    // Copied by value because stopJob() changes the model's own job.
    const auto running = *model.job();
    model.stopJob();
    // Lets the held answer through after the stop; the message and the count compared below must
    // not move because of it.
    harness.store.release();
    testing::drainEvents();
    EXPECT_EQ(model.job()->message, running.message);
    EXPECT_EQ(model.job()->done, running.done);
    EXPECT_FALSE(model.job()->isRunning);
}

TEST_F(ExplorerViewModelTest, ScoringEvaluatesTermByTermThenEnds) {
    addApp(1, "Snap");
    // Optional entries, because the end of scoring is announced as a change to no value and has to
    // be recorded too.
    std::vector<std::optional<ScoringProgress>> progress;
    QObject::connect(&model, &ExplorerViewModel::scoringChanged, [&] { progress.push_back(model.scoring()); });
    model.scoreTerms({"alpha", "beta"}, "us", AppID{1});
    // Works only if scoreTerms() sets the progress before it returns; the first recorded value, 0
    // of 2, is that start.
    ASSERT_TRUE(waitUntil([&] { return !model.scoring(); }));
    EXPECT_EQ(progress, (std::vector<std::optional<ScoringProgress>>{ScoringProgress{0, 2}, ScoringProgress{1, 2},
                                                                     ScoringProgress{2, 2}, std::nullopt}));
    ASSERT_TRUE(model.evaluations().contains("alpha"));
    EXPECT_EQ(model.evaluations().at("alpha").position, 1);
    EXPECT_TRUE(model.evaluations().contains("beta"));

    progress.clear();
    // An empty list still goes through a start and an end, so a listener waiting for the end is
    // not left hanging.
    model.scoreTerms({}, "us", AppID{1});
    ASSERT_TRUE(waitUntil([&] { return !model.scoring(); }));
    EXPECT_EQ(progress, (std::vector<std::optional<ScoringProgress>>{ScoringProgress{0, 0}, std::nullopt}));
}

// alpha is answered, beta hangs and gamma waits its turn. Cancelling must keep the first, drop the
// second even when its answer arrives, and leave the third unasked.
TEST_F(ExplorerViewModelTest, CancelledScoringKeepsWhatItHadAndAsksNoMore) {
    addApp(1, "Snap");
    harness.store.respond("/search", [](const ReceivedRequest& request) {
        if (request.queryValue("term") == "beta") return FakeAnswer::stalled();
        return FakeAnswer::ok(formats::itunesAnswer({formats::itunesApp(1, "Snap")}));
    });
    model.scoreTerms({"alpha", "beta", "gamma"}, "us", AppID{1});
    ASSERT_TRUE(waitUntil([&] { return model.scoring() && model.scoring()->done == 1; }));
    // Progress of 1 says only that alpha is done. Waiting for the second request makes sure beta
    // is already at the store when scoring is cancelled.
    harness.store.waitForRequests(2);
    model.cancelScoring();
    EXPECT_FALSE(model.scoring());
    harness.store.release();
    // The job must have ended before the checks that something did not happen; earlier, a request
    // for gamma could still be on its way.
    ASSERT_TRUE(waitUntil([&] { return jobs.unfinished() == 0; }));
    testing::drainEvents();
    EXPECT_TRUE(model.evaluations().contains("alpha"));
    EXPECT_FALSE(model.evaluations().contains("beta"));
    EXPECT_FALSE(model.scoring());
    for (const auto& request : harness.store.received("/search")) EXPECT_NE(request.queryValue("term"), "gamma");
}

// The three tracked rows differ in app or market, so a filter that ignored either one would let an
// extra term in.
TEST_F(ExplorerViewModelTest, TrackedTermsAreTheSelectedAppsInTheSelectedMarket) {
    addApp(1, "Snap");
    addApp(2, "Lens");
    track(1, "photo");
    track(1, "game", "gb");
    track(2, "photo editor");
    model.observeTracked(AppID{1}, "us");
    ASSERT_TRUE(waitUntil([&] { return model.trackedTerms() == std::set<std::string>{"photo"}; }));
    // No new observeTracked() call follows: the model has to pick up the change in the database by
    // itself.
    track(1, "snake_case");
    ASSERT_TRUE(waitUntil([&] { return model.trackedTerms().contains("snake_case"); }));
    model.observeTracked(AppID{2}, "us");
    ASSERT_TRUE(waitUntil([&] { return model.trackedTerms() == std::set<std::string>{"photo editor"}; }));
    // Without an app the set is emptied during the call, so no wait is needed.
    model.observeTracked(std::nullopt, "us");
    EXPECT_TRUE(model.trackedTerms().empty());
}

TEST_F(ExplorerViewModelTest, TrackingHandsTheTermsOnJoinedWithCommasAndTellsWhenItIsDone) {
    std::vector<std::tuple<std::string, std::int64_t, std::string>> requested;
    std::function<void()> finish;
    model.setTracker([&](std::string keywords, AppID app, std::string market, std::function<void()> done) {
        requested.emplace_back(std::move(keywords), app.rawValue, std::move(market));
        // Kept instead of called, so the test decides when the tracking is done.
        finish = std::move(done);
    });
    int finished = 0;
    const auto count = [&finished] { ++finished; };
    // Nothing to track is done at once.
    model.track({"b", "a"}, std::nullopt, "us", count);
    model.track({}, AppID{1}, "us", count);
    EXPECT_TRUE(requested.empty());
    EXPECT_EQ(finished, 2);
    // The terms keep the order they were given in, b before a, and the market key is passed on
    // with its platform suffix.
    model.track({"b", "a"}, AppID{7}, "us~ipad", count);
    ASSERT_EQ(requested.size(), 1u);
    EXPECT_EQ(requested[0], std::tuple(std::string("b,a"), std::int64_t{7}, std::string("us~ipad")));
    EXPECT_EQ(finished, 2);
    finish();
    EXPECT_EQ(finished, 3);
}

}
}
