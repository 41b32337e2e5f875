// Seed research: the hint stream over the fake store (order, de-duplication, tracked terms,
// its requests, faults and a stop in the middle) and the scoring of one term.

#include <gtest/gtest.h>

#include "../EngineFixture.hpp"
#include "ResearchStore.hpp"
#include "engine/research/ResearchService.hpp"
#include "store/KeywordRepository.hpp"
#include "store/ScoreRepository.hpp"
#include "store/SearchReadRepository.hpp"

using namespace kestravo;
using namespace kestravo::testing;

namespace {

using Source = ResearchRow::Source;
using Rows = std::vector<ResearchRow>;

// The requests a full expansion should make, in order: the bare seed, then "photo a" to "photo z",
// 27 in all.
std::vector<std::string> expansions(const std::string& seed) {
    std::vector<std::string> prefixes{seed};
    for (char letter = 'a'; letter <= 'z'; ++letter) prefixes.push_back(seed + " " + letter);
    return prefixes;
}

class SeedResearch : public ResearchStoreTest {
protected:
    // "photo editor" is hinted twice in different case to exercise de-duplication, and "photo
    // booth" is tracked to exercise the flag. The other 24 letters have no entry in the table and
    // answer with an empty list.
    SeedResearch() {
        hints("photo", {"Photo Editor", "collage"});
        hints("photo a", {"photo art", "photo editor"});
        hints("photo b", {"photo booth"});
        addApp(1001, "Lumo", "Lumo Inc", true);
        TrackingRepository(db).track(AppID{1001}, {"photo booth"}, "us", harness.clock->now());
    }
    ResearchService service() const {
        return ResearchService(hintsAdapter, engine.keywordReadService(), engine.scoring(), db, harness.clock);
    }
    // Collecting drains the stream to its end, so the store's log is complete when a test looks at
    // it.
    Rows research(const std::string& seed, bool expand) const {
        return service().suggestions(seed, "us", expand).collect();
    }
};

TEST_F(SeedResearch, HintsOfTheSeedThenOfEachLetterEachTermOnce) {
    // The seed is trimmed and lowercased before it is asked. "photo editor" keeps its first place
    // and source when "photo a" hints it again. The two empty fields are popularity and
    // difficulty, which this stream leaves unset; the last one marks a tracked term.
    EXPECT_EQ(research("  Photo ", true), (Rows{{"photo editor", Source::hint, {}, {}, false},
                                                {"collage", Source::hint, {}, {}, false},
                                                {"photo art", Source::expanded, {}, {}, false},
                                                {"photo booth", Source::expanded, {}, {}, true}}));
    EXPECT_EQ(asked(kHintsPath), expansions("photo"));
}

TEST_F(SeedResearch, WithoutExpansionOneRequest) {
    EXPECT_EQ(research("photo", false),
              (Rows{{"photo editor", Source::hint, {}, {}, false}, {"collage", Source::hint, {}, {}, false}}));
    EXPECT_EQ(asked(kHintsPath), std::vector<std::string>{"photo"});
    // A seed of quotes and spaces comes down to nothing, so no request follows and the count stays
    // at the one made above.
    EXPECT_TRUE(research(" \"\" ", true).empty());
    EXPECT_EQ(asked(kHintsPath).size(), 1u);
}

class SeedResearchFault : public SeedResearch, public ::testing::WithParamInterface<StoreFault> {};

TEST_P(SeedResearchFault, AFailedRequestAddsNothingAndTheRestGoOn) {
    hintFault("photo", GetParam().answer);
    hintFault("photo b", GetParam().answer);
    // With the seed's own request failing, "photo editor" is first met under "photo a", so it
    // counts as expanded and comes after "photo art". "collage" and "photo booth" are lost with
    // their prefixes. Retries may repeat a request, hence the comparison of each prefix once.
    EXPECT_EQ(research("photo", true), (Rows{{"photo art", Source::expanded, {}, {}, false},
                                             {"photo editor", Source::expanded, {}, {}, false}}));
    EXPECT_EQ(askedOnce(kHintsPath), expansions("photo"));
}

INSTANTIATE_TEST_SUITE_P(Faults, SeedResearchFault, ::testing::ValuesIn(storeFaults()), faultName);

TEST_F(SeedResearch, AStopEndsTheJobBeforeItsNextRequest) {
    hintFault("photo c", FakeAnswer::stalled());
    Rows rows;
    {
        auto stream = service().suggestions("photo", "us", true);
        // The four rows are two from "photo", one new one from "photo a" and one from "photo b". A
        // fifth call would wait on the stalled answer for "photo c".
        for (int i = 0; i < 4; ++i) rows.push_back(*stream.next());
        // The stop must come after this request has reached the store; otherwise "photo c" might
        // be missing from the log and the last check would depend on timing.
        ASSERT_TRUE(waitForHints("photo c"));
        stream.cancel();
        EXPECT_FALSE(stream.next());
    }
    EXPECT_EQ(rows.size(), 4u);
    EXPECT_EQ(asked(kHintsPath), (std::vector<std::string>{"photo", "photo a", "photo b", "photo c"}));
}

class ResearchScore : public EngineTest {
protected:
    ResearchService service() const { return ResearchService(hints, readService(), scoring(), db, clock); }
    std::int64_t keyword(const std::string& term) const {
        return KeywordRepository(db).findOrCreate(term, clock->now());
    }
    // A score of yesterday with the given formula version.
    void olderScore(const std::string& term, const std::string& formulaVersion) const {
        // The figures 12 and 34 are set by hand, so a test can tell a kept score from one worked
        // out anew.
        KeywordScore score;
        score.keywordId = keyword(term);
        score.country = "us";
        score.day = *DayKey::adding(-1, today());
        score.popularity = 12;
        score.difficulty = 34;
        score.formulaVersion = formulaVersion;
        ScoreRepository(db).upsert(score);
    }
    std::int64_t scoreCount() const { return count("SELECT COUNT(*) FROM keywordScore"); }
};

TEST_F(ResearchScore, AScoreOfTheCurrentFormulaIsKeptWhateverItsDay) {
    SearchReadRepository(db).upsert(makeRead("photo", "us", clock->now(), {1, 2}), keyword("photo"));
    olderScore("photo", scoring().formulaVersion());
    // Yesterday's score comes back unchanged, with no second row stored and no search made: the
    // formula version decides, not the day.
    EXPECT_EQ(service().score(" Photo", "us"), (ResearchRow{"photo", Source::hint, 12, 34, false}));
    EXPECT_EQ(scoreCount(), 1);
    EXPECT_TRUE(search->calls().empty());
}

TEST_F(ResearchScore, AScoreOfAnOlderFormulaIsWorkedOutAgain) {
    SearchReadRepository(db).upsert(makeRead("photo", "us", clock->now(), {1, 2}), keyword("photo"));
    olderScore("photo", "d0-e0-h0");
    const auto row = service().score("photo", "us");
    const auto latest = ScoreRepository(db).latest(keyword("photo"), "us");
    // Stops the test here if either is missing, since both are dereferenced below.
    ASSERT_TRUE(row && latest);
    EXPECT_EQ(latest->formulaVersion, scoring().formulaVersion());
    EXPECT_EQ(latest->day, today());
    EXPECT_EQ(*row, (ResearchRow{"photo", Source::hint, latest->popularity, latest->difficulty, false}));
}

TEST_F(ResearchScore, NoneForAnEmptyTermOrAFailedRead) {
    EXPECT_FALSE(service().score(" ", "us"));
    // This test stores no read of "photo", so scoring has to search, and the error thrown there
    // must come back as no row instead of reaching the caller.
    search->handle(
        [](const std::string&, const std::string&) -> RankedSearch { throw SourceError::http(500, "down"); });
    EXPECT_FALSE(service().score("photo", "us"));
}

}
