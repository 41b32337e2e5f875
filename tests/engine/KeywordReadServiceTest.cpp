/*
 * A read goes through the day's stored search, a rank point for each tracking app, the score and
 * the insights. The tests run it fresh, reused, forced and failing, then check the tables and the
 * number of searches. Several of them change stored rows or the stub's answers between two reads,
 * so that the outcome shows which parts were done again and which were kept.
 */
#include <gtest/gtest.h>

#include "EngineFixture.hpp"
#include "engine/KeywordReadService.hpp"
#include "sources/SourceError.hpp"
#include "store/InsightRepository.hpp"
#include "store/RankRepository.hpp"
#include "store/ScoreRepository.hpp"
#include "store/SearchReadRepository.hpp"
#include "support/FailureOf.hpp"

using namespace kestravo;
using namespace kestravo::testing;

namespace {

class KeywordRead : public EngineTest {
protected:
    void SetUp() override {
        // App 1 is an own app that tracks the term; app 2 is a rival that tracks nothing yet, so
        // tests can let it start before or after the read.
        addApp(1);
        addApp(2, false);
        keywordId = track(1, {"photo editor"}).at(0);
        search->results("photo editor", {5, 1, 6});
    }
    // An unranked app gives nullopt here, so the tests also count the points to show that its row
    // exists.
    std::optional<std::int64_t> position(std::int64_t app) const {
        return db.read([&](sql::Connection& c) {
            return c.fetchOne<std::int64_t>(
                "SELECT position FROM rankPoint WHERE appId = ? AND keywordId = ? AND day = ?",
                {app, keywordId, today()});
        });
    }
    std::int64_t points() const { return count("SELECT COUNT(*) FROM rankPoint"); }
    std::int64_t scores() const { return count("SELECT COUNT(*) FROM keywordScore"); }

    std::int64_t keywordId = 0;
};

} // namespace

TEST_F(KeywordRead, AFreshReadIsStoredWithAPointPerTrackingAppAndScored) {
    track(2, {"photo editor"});
    const auto fresh = readService().read(keywordId, "photo editor", "us", false);
    // The returned read equals the stored one, so callers may use either.
    EXPECT_EQ(SearchReadRepository(db).read(keywordId, "us", today()), fresh);
    EXPECT_EQ(position(1), 2);
    EXPECT_EQ(position(2), std::nullopt); // tracked, not ranked
    EXPECT_EQ(points(), 2);
    EXPECT_TRUE(ScoreRepository(db).score(keywordId, "us", today()));
}

TEST_F(KeywordRead, AnUnforcedReadReusesTodaysReadAndOnlyAddsMissingPoints) {
    readService().read(keywordId, "photo editor", "us", false);
    run("UPDATE rankPoint SET position = 9"); // a stored point must stay as it is
    // With the score gone, a reuse that scored again would leave a row behind; the count of 0
    // below shows that it does not.
    run("DELETE FROM keywordScore");
    track(2, {"photo editor"});
    // A second search would now put app 2 first, so the old ids in the result prove that the
    // stored read was used.
    search->results("photo editor", {2, 1});

    const auto reused = readService().read(keywordId, "photo editor", "us", false);
    EXPECT_EQ(reused.rankedIds(), (std::vector<AppID>{AppID{5}, AppID{1}, AppID{6}}));
    EXPECT_EQ(search->calls().size(), 1u);
    EXPECT_EQ(scores(), 0);
    EXPECT_EQ(position(1), 9);
    EXPECT_EQ(points(), 2); // the app that began tracking later has its point (unranked)
}

TEST_F(KeywordRead, AForcedReadSearchesAgainAndOverwritesTheDay) {
    readService().read(keywordId, "photo editor", "us", false);
    search->results("photo editor", {1});
    // Removed so that the single score at the end can only come from the forced read.
    run("DELETE FROM keywordScore");
    readService().read(keywordId, "photo editor", "us", true);
    EXPECT_EQ(search->calls().size(), 2u);
    EXPECT_EQ(SearchReadRepository(db).read(keywordId, "us", today())->rankedIds(), std::vector<AppID>{AppID{1}});
    // The point moves from 2 to 1: a forced read replaces the day's point, where an unforced one
    // would keep it.
    EXPECT_EQ(position(1), 1);
    EXPECT_EQ(scores(), 1);
}

TEST_F(KeywordRead, AnUntrackedTermIsStoredAndScoredWithoutPoints) {
    // Creates the keyword without tracking it, so there is no app to write a point for.
    const auto other = KeywordRepository(db).findOrCreate("collage", clock->now());
    readService().read(other, "collage", "us", false);
    EXPECT_TRUE(SearchReadRepository(db).hasRead(other, "us", today()));
    EXPECT_EQ(points(), 0);
    EXPECT_EQ(scores(), 1);
}

TEST_F(KeywordRead, WithoutScoringNothingIsScored) {
    readService(false).read(keywordId, "photo editor", "us", false);
    // Rank points do not depend on scoring: app 1 still gets its point.
    EXPECT_EQ(points(), 1);
    EXPECT_EQ(scores(), 0);
}

TEST_F(KeywordRead, AFailedSearchStoresNothingAndPassesTheErrorOn) {
    search->handle(
        [](const std::string&, const std::string&) -> RankedSearch { throw SourceError::rateLimited(30.0); });
    const auto error = failureOf<SourceError>([&] { readService().read(keywordId, "photo editor", "us", false); });
    // The comparison includes the 30 seconds, so the error must arrive unchanged and not wrapped
    // or replaced by a general one.
    EXPECT_EQ(error, SourceError::rateLimited(30.0));
    EXPECT_EQ(count("SELECT COUNT(*) FROM searchRead"), 0);
    EXPECT_EQ(points(), 0);
}

TEST_F(KeywordRead, ApplyingAStoredReadFillsOnlyMissingPoints) {
    // False means that no read is stored for the day, and nothing is written.
    EXPECT_FALSE(readService().applyStoredRead(keywordId, "us", today()));
    EXPECT_EQ(points(), 0);

    readService().read(keywordId, "photo editor", "us", false);
    // True reports that a read was found, not that something was added: app 1 already has its
    // point and the count stays at 1.
    EXPECT_TRUE(readService().applyStoredRead(keywordId, "us", today()));
    EXPECT_EQ(points(), 1);
    track(2, {"photo editor"});
    EXPECT_TRUE(readService().applyStoredRead(keywordId, "us", today()));
    EXPECT_EQ(points(), 2);
    EXPECT_EQ(search->calls().size(), 1u);
}

// An app that begins tracking a keyword after the day's read was scored gets its insight of the
// day from that read and score, whether a screen reuses the read or the scheduler fills it in;
// the insights already made stay as they are.
TEST_F(KeywordRead, AnAppThatBeginsTrackingAfterTheDaysReadGetsItsInsightFromIt) {
    const auto collage = track(1, {"collage"}).at(0);
    search->results("collage", {2, 1});
    readService().read(keywordId, "photo editor", "us", false);
    readService().read(collage, "collage", "us", false);
    const auto insightOf = [&](std::int64_t app, std::int64_t keyword) {
        return InsightRepository(db).latest(AppID{app}, keyword, "us");
    };
    // Kept for comparison at the end, to show that the later steps leave the insights of app 1
    // unchanged.
    const auto firstApps = std::pair(insightOf(1, keywordId), insightOf(1, collage));
    ASSERT_TRUE(firstApps.first && firstApps.second);
    track(2, {"photo editor", "collage"});

    // Each keyword takes a different route to the same result: this one through an unforced read
    // that reuses the day's search, the other through applyStoredRead().
    readService().read(keywordId, "photo editor", "us", false);
    EXPECT_TRUE(readService().applyStoredRead(collage, "us", today()));

    for (const auto keyword : {keywordId, collage}) {
        const auto read = *SearchReadRepository(db).read(keyword, "us", today());
        const auto score = *ScoreRepository(db).score(keyword, "us", today());
        // The score stores the brand state as one of its flags, while insight() takes it as a
        // bool, so it is converted here.
        const bool brand = std::ranges::find(score.flags, "brand") != score.flags.end();
        // The expected insight is computed from the stored read and score, so the one made for the
        // late app must match what those inputs give.
        EXPECT_EQ(insightOf(2, keyword), scoring().insight(AppID{2}, keyword, read.term(), "us", today(), read,
                                                           score.difficulty, score.popularity, brand));
    }
    // App 2 is first in {2, 1} for this term, so its rank comes from the read itself.
    EXPECT_EQ(insightOf(2, collage)->rankSource, RankSource::observed);
    EXPECT_EQ(std::pair(insightOf(1, keywordId), insightOf(1, collage)), firstApps);
    // One search for each keyword on the first reads; filling in app 2 needed none.
    EXPECT_EQ(search->calls().size(), 2u);
}
