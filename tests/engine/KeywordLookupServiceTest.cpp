/*
 * The tests follow one term from spelling to evaluation: it is normalised, looked up in the stored
 * data, read and scored if needed, and returned with the app's position. storedEvaluation() works
 * from the database alone, whereas evaluate() may search. Each call builds a new service, so
 * whatever a second call reuses must have come from the database, and the search log shows whether
 * a request was made.
 */
#include <gtest/gtest.h>

#include "EngineFixture.hpp"
#include "engine/KeywordLookupService.hpp"
#include "sources/SourceError.hpp"
#include "store/ScoreRepository.hpp"
#include "store/SearchReadRepository.hpp"

using namespace kestravo;
using namespace kestravo::testing;

namespace {

class KeywordLookup : public EngineTest {
protected:
    KeywordLookupService service() const { return KeywordLookupService(db, readService(), scoring(), clock); }
    // The table name is concatenated because SQL parameters can bind values but not identifiers.
    std::int64_t rows(const char* table) const { return count(std::string("SELECT COUNT(*) FROM ") + table); }
};

} // namespace

TEST_F(KeywordLookup, ATermThatNormalisesToNothingGivesNothing) {
    EXPECT_EQ(service().storedEvaluation("  \"\" ", "us", std::nullopt), std::nullopt);
    EXPECT_EQ(service().evaluate(" , ", "us", std::nullopt, false), std::nullopt);
    EXPECT_TRUE(search->calls().empty());
    // The empty term is turned away before a keyword row is created for it.
    EXPECT_EQ(rows("keyword"), 0);
}

TEST_F(KeywordLookup, ANewTermIsReadScoredAndEvaluated) {
    // The stub is keyed by the normalised term, so the read finds these ids only if the service
    // searches for "photo editor" and not for the spelling it was given.
    search->results("photo editor", {5, 1, 6});
    EXPECT_EQ(service().storedEvaluation("Photo  Editor", "us", AppID{1}), std::nullopt);
    const auto evaluation = service().evaluate("Photo  Editor", "us", AppID{1}, false);
    ASSERT_TRUE(evaluation);
    EXPECT_EQ(evaluation->term, "photo editor");
    // App 1 is second in {5, 1, 6}, and positions count from 1.
    EXPECT_EQ(evaluation->position, 2);
    EXPECT_EQ(evaluation->appsCount, 3);
    EXPECT_EQ(evaluation->topApps.size(), 3u);
    EXPECT_TRUE(evaluation->difficulty && evaluation->popularitySource);
    // Any spelling of the same keyword gives the same evaluation, now from stored data.
    EXPECT_EQ(service().evaluate(" photo editor.", "us", AppID{1}, false), evaluation);
    EXPECT_EQ(search->calls().size(), 1u);
}

TEST_F(KeywordLookup, AStoredReadWithoutScoreIsScoredOnEvaluation) {
    std::vector<std::int64_t> ids;
    for (std::int64_t id = 100; id < 130; ++id) ids.push_back(id);
    search->results("collage", ids);
    const auto keywordId = KeywordRepository(db).findOrCreate("collage", clock->now());
    // Reading without scoring leaves a stored read that has no score, the state this test starts
    // from.
    readService(false).read(keywordId, "collage", "us", false);

    const auto stored = service().storedEvaluation("collage", "us", AppID{7});
    ASSERT_TRUE(stored);
    // Five top apps come back although the read holds 30 results and 25 competitors; the apps
    // count still reports 30.
    EXPECT_EQ(stored->topApps.size(), 5u);
    EXPECT_EQ(stored->appsCount, 30);
    // App 7 is not among ids 100 to 129, so it has no position.
    EXPECT_EQ(stored->position, std::nullopt);
    EXPECT_EQ(stored->difficulty, std::nullopt);
    EXPECT_EQ(stored->popularitySource, std::nullopt);

    const auto evaluated = service().evaluate("collage", "us", std::nullopt, false);
    EXPECT_TRUE(evaluated->difficulty);
    EXPECT_EQ(search->calls().size(), 1u); // today's read was reused
    EXPECT_EQ(rows("keywordScore"), 1);
}

TEST_F(KeywordLookup, AStoredScoreOfAnyVersionIsUsedWithoutRequestOrWrite) {
    search->results("collage", {5});
    service().evaluate("collage", "us", std::nullopt, false);
    // The value 77 and the old version serve as markers: a recalculation or a rewrite of the score
    // would replace them.
    run("UPDATE keywordScore SET formulaVersion = 'd0-old', difficulty = 77");
    const auto reads = search->calls().size();
    const auto evaluation = service().evaluate("collage", "us", std::nullopt, false);
    EXPECT_EQ(evaluation->difficulty, 77);
    EXPECT_EQ(search->calls().size(), reads);
    EXPECT_EQ(ScoreRepository(db).latest(evaluation->keywordId, "us")->formulaVersion, "d0-old");
}

TEST_F(KeywordLookup, AFailedReadGivesNothingAndStoresNoReadOrScore) {
    search->handle(
        [](const std::string&, const std::string&) -> RankedSearch { throw SourceError::rateLimited(60.0); });
    // The source error is absorbed here and shows as an empty result, unlike in
    // KeywordReadService, which passes it on.
    EXPECT_EQ(service().evaluate("collage", "us", std::nullopt, false), std::nullopt);
    EXPECT_EQ(rows("searchRead"), 0);
    EXPECT_EQ(rows("keywordScore"), 0);
}
