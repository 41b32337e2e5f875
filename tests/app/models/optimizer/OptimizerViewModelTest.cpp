/*
 * Checks the optimizer from tracked keywords to finished metadata. Choosing an app and a market
 * makes the model read that market's scored rows as candidates, and the app's last saved metadata
 * as the current text. The ticked candidates and the edited draft together feed the analysis,
 * which in turn drives the coverage list and the tagging by field. Rows and metadata arrive later
 * than the selection, so tests wait for both, whereas changes to the draft or the ticks are
 * analysed within the call. When unwatched work is switched off, reading and analysis pause until
 * a screen watches.
 */
#include "app/optimizer/OptimizerViewModel.hpp"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "app/optimizer/OptimizerCandidateListModel.hpp"
#include "app/optimizer/OptimizerCoverageListModel.hpp"
#include "models/DayKey.hpp"
#include "support/LoopbackOnlyTransport.hpp"
#include "store/ScoreRepository.hpp"
#include "support/FakeTime.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::waitUntil;

std::vector<std::string> terms(const std::vector<MetadataCandidate>& candidates) {
    std::vector<std::string> result;
    for (const auto& candidate : candidates) result.push_back(candidate.term);
    return result;
}

TrackedKeywordRow row(std::int64_t id, std::string term, std::optional<std::int64_t> popularity,
                      std::optional<std::int64_t> difficulty) {
    TrackedKeywordRow result;
    result.keywordId = id;
    result.term = std::move(term);
    result.popularity = popularity;
    result.difficulty = difficulty;
    return result;
}

TEST(OptimizerCandidates, MostValuableFirstAndEqualValuesKeepTheRowOrder) {
    // " D " is trimmed and lowered to "d" and leads with the highest popularity and the lowest
    // difficulty. "a" and "c" have equal scores and keep their order, and "b", without scores,
    // goes last.
    const auto candidates = OptimizerViewModel::candidatesOf(
        {row(1, "a", 80, 30), row(2, "b", std::nullopt, std::nullopt), row(3, "c", 80, 30), row(4, " D ", 90, 20)});
    EXPECT_EQ(terms(candidates), (std::vector<std::string>{"d", "a", "c", "b"}));
    EXPECT_EQ(candidates[2], (MetadataCandidate{"c", 80, 30}));
}

TEST(OptimizerBrand, TheFirstSeparatorInPriorityOrderCutsTheName) {
    // A spaced hyphen goes before a colon and a colon before a bar, wherever they stand: "Acme:
    // Pro - Studio" is cut at the hyphen, "Acme | Photo: Editor" at the colon. A hyphen without
    // spaces does not cut, and a name that starts with a separator has an empty brand.
    const std::pair<const char*, const char*> cases[] = {
        {"Acme - Photo Editor", "Acme"},
        {"Acme | Photo: Editor", "Acme | Photo"},
        {"Acme: Pro - Studio", "Acme: Pro"},
        {"Acme \u2013 Studio", "Acme"},
        {"Acme", "Acme"},
        {" - Acme", ""},
        {"Acme-Photo", "Acme-Photo"},
        {"Acme | Studio", "Acme"},
    };
    for (const auto& [name, brand] : cases) EXPECT_EQ(OptimizerViewModel::brandOf(name), brand) << name;
}

// App 1 ("Lumo - Photo Editor") tracks scored keywords in the United States and one in Britain;
// app 2 tracks its own keyword in the United States.
class OptimizerViewModelTest : public ::testing::Test {
protected:
    OptimizerViewModelTest() {
        lumo.id = AppID{1};
        lumo.name = "Lumo - Photo Editor";
        other.id = AppID{2};
        other.name = "Other";
        // The apps are stored before keywords are tracked for them.
        for (const auto* app : {&lumo, &other}) container.apps().upsert(*app, true, clock->now());
        track(lumo, "photo editor", 70, 40);
        track(lumo, "collage maker", 50, 20);
        track(lumo, "selfie camera", 30, 60);
        track(other, "weather radar", 90, 10);
        // A keyword in another market, which must not show up while "us" is selected.
        container.tracking().track(lumo.id, {"uk only"}, "gb", clock->now());

        StoreApp snapshot = lumo;
        snapshot.subtitle = "Old subtitle";
        // Two saved days for one app: the later one, with "Filters and collages", is what the
        // tests expect as current.
        container.apps().saveMetaSnap(snapshot, "us", "2025-01-01");
        snapshot.subtitle = "Filters and collages";
        container.apps().saveMetaSnap(snapshot, "us", "2025-02-01");
    }

    // Tracks a term in the United States and gives it a score, since the candidates are ranked by
    // popularity and difficulty. Returns the keyword's identifier.
    std::int64_t track(const StoreApp& app, const std::string& term, std::int64_t popularity, std::int64_t difficulty) {
        const auto id = container.tracking().track(app.id, {term}, "us", clock->now()).front();
        KeywordScore score;
        score.keywordId = id;
        score.country = "us";
        score.day = "2025-02-01";
        score.popularity = popularity;
        score.difficulty = difficulty;
        ScoreRepository(container.database()).upsert(score);
        return id;
    }

    // Flattens the rows to "term:tag" and sorts them, so the comparison depends neither on row
    // order nor on tag order. An untagged row leaves no entry.
    std::vector<std::string> tagsOf(AppID app, const std::string& market) const {
        std::vector<std::string> result;
        for (const auto& each : container.tracking().trackedRows(app, market)) {
            for (const auto& tag : each.tags) result.push_back(each.term + ":" + tag);
        }
        std::ranges::sort(result);
        return result;
    }

    // Selects an app in "us" and waits for its rows and its metadata. The number of candidates
    // alone could match before the name has been read, hence the brand as a second condition.
    void select(const StoreApp& app, std::size_t candidates) {
        model.setSelection(app, "us");
        ASSERT_TRUE(
            waitUntil([&] { return model.candidates().size() == candidates && model.brand() == brandOf(app); }));
    }
    static std::string brandOf(const StoreApp& app) { return OptimizerViewModel::brandOf(app.name); }

    std::shared_ptr<testing::FakeClock> clock = std::make_shared<testing::FakeClock>();
    // The engine gets a loopback transport, a database in memory and a fake sleeper tied to the
    // same clock, so nothing here depends on the network or on real time.
    EngineContainer container{kestravo::testing::loopbackTransport(), AppDatabase::inMemory(), clock,
                              std::make_shared<testing::FakeSleeper>(clock.get())};
    StoreApp lumo;
    StoreApp other;
    BackgroundJobs jobs;
    // Last member, so it is destroyed before the jobs and the container it uses.
    OptimizerViewModel model{container, jobs};
};

TEST_F(OptimizerViewModelTest, FollowsTheSelectedAppsRowsInTheSelectedMarketOnly) {
    select(lumo, 3);
    EXPECT_EQ(terms(model.candidates()), (std::vector<std::string>{"photo editor", "collage maker", "selfie camera"}));
    EXPECT_EQ(model.current(), (MetadataDraft{"Lumo - Photo Editor", "Filters and collages", ""}));
    // The draft has not been edited yet, so it takes over the current metadata.
    EXPECT_EQ(model.draft(), model.current());
    EXPECT_EQ(model.brand(), "Lumo");

    // A keyword tracked for the app changes the row count and loads again; another app's does not.
    model.setBrand("Typed");
    track(other, "storm alerts", 10, 10);
    track(lumo, "photo grid", 20, 20);
    // The typed brand turning back into "Lumo" shows that a whole load ran, not just an update of
    // the rows.
    ASSERT_TRUE(waitUntil([&] { return model.candidates().size() == 4 && model.brand() == "Lumo"; }));
    // Three rows and "photo grid"; "storm alerts" belongs to the other app and is not counted.
    EXPECT_EQ(model.rowCount(), 4u);

    // Another app: its own rows, its own metadata; the edited draft stays.
    model.setDraft({"My draft", "", ""});
    select(other, 2);
    EXPECT_EQ(terms(model.candidates()), (std::vector<std::string>{"weather radar", "storm alerts"}));
    EXPECT_EQ(model.current(), (MetadataDraft{"Other", "", ""}));
    EXPECT_EQ(model.draft(), (MetadataDraft{"My draft", "", ""}));

    // No app: no rows, and the app's metadata stays as it was.
    model.setSelection(std::nullopt, "us");
    // Read without waiting: clearing the selection empties the rows within the call.
    EXPECT_TRUE(model.candidates().empty());
    EXPECT_FALSE(model.canTag());
    EXPECT_EQ(model.current().title, "Other");
}

TEST_F(OptimizerViewModelTest, ANewerLoadsMetadataAreTheOnesThatRemain) {
    // Two loads in a row without a wait, so the first one's metadata may still be on its way when
    // the second starts.
    model.load(lumo, {}, "us");
    model.load(other, {}, "us");
    ASSERT_TRUE(waitUntil([&] { return model.current().title == "Other"; }));
    // Gives a late result of the first load the chance to arrive; it must not overwrite the newer
    // one.
    testing::drainEvents();
    EXPECT_EQ(model.brand(), "Other");

    // A load without an app after one with an app leaves the metadata as it was.
    model.load(lumo, {}, "us");
    // This load has no metadata of its own, but it still makes the one before it outdated. Lumo's
    // name must not appear, while the rows passed here are taken.
    model.load(std::nullopt, {row(9, "x", 1, 1)}, "us");
    testing::drainEvents();
    EXPECT_EQ(model.current().title, "Other");
    EXPECT_EQ(terms(model.candidates()), std::vector<std::string>{"x"});
}

TEST_F(OptimizerViewModelTest, GeneratesFromTheTickedCandidatesAndAnalysesEveryDraft) {
    select(lumo, 3);
    QSignalSpy analysed(&model, &OptimizerViewModel::analysisChanged);
    model.setIncluded("selfie camera", false);
    model.setIncluded("selfie camera", false);
    EXPECT_FALSE(model.isIncluded("selfie camera"));
    // Unticking the same term twice is one change and one analysis.
    EXPECT_EQ(analysed.count(), 1);
    model.generate();
    // Three candidates less the unticked one.
    EXPECT_EQ(model.status(), "Generated from 2 keywords. Edit freely; the analysis updates as you type.");
    EXPECT_TRUE(model.draft().title.starts_with("Lumo"));
    EXPECT_EQ(model.draft().keywordField.find("selfie"), std::string::npos);
    // The share is measured over the ticked candidates, so leaving out "selfie camera" does not
    // lower it.
    EXPECT_DOUBLE_EQ(model.analysis().coveredValueShare, 1.0);

    // The title holds both words of "photo editor", while "collage maker" finds just "collage" in
    // the keyword field.
    model.setDraft({"Photo Editor", "", "collage"});
    const auto& coverage = model.analysis().coverage;
    ASSERT_EQ(coverage.size(), 2u);
    EXPECT_EQ(coverage[0].term, "photo editor");
    EXPECT_TRUE(coverage[0].isCovered);
    EXPECT_EQ(coverage[1].term, "collage maker");
    EXPECT_EQ(coverage[1].missingWords, std::vector<std::string>{"maker"});
    // "Photo Editor" is 12 characters, the space included.
    EXPECT_EQ(model.analysis().characterCounts.at(MetadataField::title), 12);
    // An empty field keeps its line, so the text has the same three lines for every draft.
    EXPECT_EQ(model.clipboardText(), "Title: Photo Editor\nSubtitle: \nKeywords: collage");

    // The unticked term stays unticked wherever it is a candidate.
    select(other, 1);
    // The same term, now tracked for the other app. Ticks are remembered by term and not by app,
    // so it arrives already unticked.
    track(other, "selfie camera", 5, 5);
    ASSERT_TRUE(waitUntil([&] { return model.candidates().size() == 2; }));
    EXPECT_EQ(terms(model.includedCandidates()), std::vector<std::string>{"weather radar"});

    model.resetToCurrent();
    EXPECT_EQ(model.draft(), model.current());
    // The status told of a generated draft, which the reset has discarded.
    EXPECT_EQ(model.status(), std::nullopt);
}

TEST_F(OptimizerViewModelTest, UnwatchedItReadsAndAnalysesNothingUntilAScreenWatches) {
    // The other tests never call watch() and rely on the model working without it, so that is
    // switched off here first.
    model.setWorksUnwatched(false);
    model.setSelection(lumo, "us");
    // Gives work that was posted by mistake the chance to run before the checks that nothing was
    // read.
    QCoreApplication::processEvents();
    EXPECT_FALSE(model.isObservingRows());
    EXPECT_TRUE(model.candidates().empty());

    model.watch(true);
    EXPECT_TRUE(model.isObservingRows());
    ASSERT_TRUE(waitUntil([&] { return model.candidates().size() == 3 && model.brand() == "Lumo"; }));
    // Hidden again: the reading stops, what was read stays.
    model.watch(false);
    EXPECT_FALSE(model.isObservingRows());
    // Hiding the screen stops the observation and does not clear the list.
    EXPECT_EQ(model.candidates().size(), 3u);

    QSignalSpy analysed(&model, &OptimizerViewModel::analysisChanged);
    const MetadataAnalysis before = model.analysis();
    model.setDraft({"Photo Editor", "", "collage"});
    model.setIncluded("selfie camera", false);
    EXPECT_EQ(analysed.count(), 0);
    // The draft and the ticks were changed, but the analysis still describes the state before
    // both.
    EXPECT_EQ(model.analysis(), before);

    // A keyword tracked while hidden is there once the screen watches again.
    track(lumo, "photo grid", 20, 20);
    model.watch(true);
    // Both changes made while hidden are made up for by one analysis, and it has run when watch()
    // returns.
    EXPECT_EQ(analysed.count(), 1);
    // Two of the three candidates, because "selfie camera" was unticked while hidden. "photo grid"
    // is not in yet; the rows are waited for below.
    ASSERT_EQ(model.analysis().coverage.size(), 2u);
    ASSERT_TRUE(waitUntil([&] { return model.candidates().size() == 4; }));
    model.setDraft({"Photo Editor Pro", "", "collage"});
    EXPECT_EQ(model.analysis().characterCounts.at(MetadataField::title), 16);

    // Once nobody watches, changes wait again.
    model.watch(false);
    model.setDraft({"Photo", "", ""});
    // Still the 16 characters of "Photo Editor Pro", although the draft now reads "Photo".
    EXPECT_EQ(model.analysis().characterCounts.at(MetadataField::title), 16);
    model.setWorksUnwatched(true);
    // Allowing unwatched work again catches up at once: "Photo" has 5 characters.
    EXPECT_EQ(model.analysis().characterCounts.at(MetadataField::title), 5);
    EXPECT_TRUE(model.isObservingRows());
}

TEST_F(OptimizerViewModelTest, TagsTheSelectionsRowsByTheFirstFieldThatCoversThem) {
    select(lumo, 3);
    const auto selfie = container.keywords().id("selfie camera").value();
    const auto weather = container.keywords().id("weather radar").value();
    // A tag from before, so the run has to cope with rows that are already tagged.
    container.tags().add("Keyword Field", {selfie}, lumo.id, "us", clock->now());
    // The other app's tag in the same market must survive both runs.
    container.tags().add("Title", {weather}, other.id, "us", clock->now());
    model.setIncluded("collage maker", false);
    // "photo editor" is covered by the title. "selfie camera" has its words spread over the
    // subtitle and the keyword field. Both words of "collage maker" are present too, but the term
    // is unticked.
    model.setDraft({"Photo Editor", "Selfie", "camera,collage,maker,photo"});

    model.tagKeywordsByField();
    ASSERT_TRUE(waitUntil([&] { return model.status().has_value(); }));
    EXPECT_EQ(model.status(), "Tagged 2 keywords by field.");
    // Covered by the title and by the keyword field: only "Title". The unticked term loses its tags.
    EXPECT_EQ(tagsOf(lumo.id, "us"), (std::vector<std::string>{"photo editor:Title", "selfie camera:Keyword Field"}));
    EXPECT_EQ(tagsOf(other.id, "us"), std::vector<std::string>{"weather radar:Title"});

    // A draft that covers no term: the run still has to take away the tags of the first one.
    model.setDraft({"Nothing", "", ""});
    model.tagKeywordsByField();
    // Waits for the exact text, since a status from the first run may still be set and would end a
    // simpler wait at once.
    ASSERT_TRUE(waitUntil([&] { return model.status() == "Tagged 0 keywords by field."; }));
    EXPECT_TRUE(tagsOf(lumo.id, "us").empty());
    EXPECT_EQ(tagsOf(other.id, "us"), std::vector<std::string>{"weather radar:Title"});
}

TEST_F(OptimizerViewModelTest, ListModelsFollowTheCandidatesAndTheAnalysis) {
    // Both lists are built while the model is empty, so their rows can come only from following
    // its changes.
    OptimizerCandidateListModel candidates(model);
    OptimizerCoverageListModel coverage(model);
    QAbstractItemModelTester candidateTester(&candidates, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester coverageTester(&coverage, QAbstractItemModelTester::FailureReportingMode::Fatal);
    select(lumo, 3);
    model.setDraft({"Photo Editor", "", ""});
    ASSERT_EQ(candidates.rowCount(), 3);
    EXPECT_EQ(candidates.index(0).data().toString(), QStringLiteral("photo editor"));
    EXPECT_TRUE(candidates.index(0).data(OptimizerCandidateListModel::CoveredRole).toBool());
    EXPECT_FALSE(candidates.index(1).data(OptimizerCandidateListModel::CoveredRole).toBool());
    EXPECT_EQ(candidates.index(0).data(OptimizerCandidateListModel::PopularityRole).toLongLong(), 70);

    // Unticking through the list goes to the model itself, so the next line asks the model and not
    // the list.
    EXPECT_TRUE(candidates.setData(candidates.index(0), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_FALSE(model.isIncluded("photo editor"));
    EXPECT_EQ(candidates.index(0).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
    // The title still holds both words, but an unticked term is not analysed and so does not count
    // as covered.
    EXPECT_FALSE(candidates.index(0).data(OptimizerCandidateListModel::CoveredRole).toBool());
    EXPECT_EQ(coverage.rowCount(), 2);
    // With "photo editor" out, the first row is "collage maker", and the draft has neither of its
    // words.
    EXPECT_EQ(coverage.index(0).data(OptimizerCoverageListModel::MissingRole).toString(),
              QStringLiteral("missing: collage, maker"));
}

}
}
