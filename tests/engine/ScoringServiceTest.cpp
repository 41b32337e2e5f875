/*
 * Scores made-up searches through ScoringService and checks the returned score, the stored rows
 * and the insights for the apps that track the keyword. Weights with a fixed estimate make the
 * expected popularity known in advance, and their version becomes part of the formula version.
 * That version decides whether a stored score is current, so the rescoring tests change it to make
 * scores outdated. The last test uses a plain loop over single reads as the reference for
 * rescoring in batches.
 */
#include <gtest/gtest.h>

#include "EngineFixture.hpp"
#include "engine/ScoringService.hpp"
#include "store/AppleTopTermRepository.hpp"
#include "store/InsightRepository.hpp"
#include "store/ScoreRepository.hpp"
#include "store/SearchReadRepository.hpp"

using namespace kestravo;
using namespace kestravo::testing;

namespace {

// Sets the intercept alone, so a search with competitors is estimated at exactly this value. The
// version appears after the "e" of the formula version: 3 gives "d1-c1-e3-h1".
EstimatorWeights constantEstimate(std::int64_t value, std::int64_t version = 0) {
    EstimatorWeights weights;
    weights.version = version;
    weights.intercept = static_cast<double>(value);
    return weights;
}

class Scoring : public EngineTest {
protected:
    // Apple's figures of one week for the US store, made the active week.
    void appleWeek(const std::vector<std::tuple<std::string, std::string, std::int64_t>>& rows,
                   const std::string& country = "us") const {
        const Date week = *DayKey::date("2024-03-03");
        std::vector<AppleTopTerm> terms;
        for (const auto& [genre, term, popularity] : rows) {
            terms.push_back(
                AppleTopTerm{country, week, AppleAdsGenre{genre}, term, 1, popularity, std::nullopt, std::nullopt});
        }
        // Called for an empty list too, which makes a week active that has no rows; that differs
        // from having no active week.
        AppleTopTermRepository(db).replaceWeek(country, week, terms, clock->now());
    }
    RankedSearch read(const std::string& term, const std::string& country,
                      std::vector<std::int64_t> ids = {5, 1, 6}) const {
        return makeRead(term, country, clock->now(), ids);
    }
    std::int64_t insightCount() const { return count("SELECT COUNT(*) FROM appKeywordInsight"); }
};

} // namespace

TEST_F(Scoring, StoresTheScoreWithItsVersionAndAnInsightForEveryTrackingApp) {
    addApp(1, true);
    addApp(2, false);
    const auto keywordId = track(1, {"photo editor"}).at(0);
    track(2, {"photo editor"});

    const auto score = scoring().scoreRead(read("photo editor", "us"), keywordId, "photo editor", "us", today());
    EXPECT_EQ(score.formulaVersion, "d1-c1-e0-h1");
    EXPECT_EQ(scoring(constantEstimate(10, 3)).formulaVersion(), "d1-c1-e3-h1");
    EXPECT_EQ(score.difficultySubScores.size(), 7u);
    // The returned score must equal the one read back, so nothing may be lost or rounded on the
    // way through the database.
    EXPECT_EQ(ScoreRepository(db).score(keywordId, "us", today()), score);

    const InsightRepository insights(db);
    const auto own = insights.latest(AppID{1}, keywordId, "us");
    const auto rival = insights.latest(AppID{2}, keywordId, "us");
    ASSERT_TRUE(own && rival);
    // App 1 is second among 5, 1, 6, so its rank is taken from the search. App 2 isn't in the
    // results and gets a modeled rank.
    EXPECT_EQ(own->expectedRank, 2);
    EXPECT_EQ(own->rankSource, RankSource::observed);
    EXPECT_EQ(rival->rankSource, RankSource::modeled);
    for (const auto& insight : {*own, *rival}) {
        EXPECT_EQ(insight.day, today());
        // The low estimate is fixed at a tenth of the high one, whatever the source of the rank.
        EXPECT_DOUBLE_EQ(insight.downloadsLow, insight.downloadsHigh / 10);
        EXPECT_EQ(insight.classification, classify(insight.opportunity, false));
    }
}

TEST_F(Scoring, AReadWithoutEvidenceHasNoPopularityButADifficulty) {
    // An empty result has no competitors to estimate from, so popularity stays unset instead of
    // becoming a low number, while difficulty still gets a value of at least 1.
    const auto score = scoring().scoreRead(read("nothing", "us", {}), 7, "nothing", "us", today());
    EXPECT_EQ(score.popularity, std::nullopt);
    EXPECT_EQ(score.popSource, PopularitySource::estimated);
    EXPECT_EQ(score.flags, std::vector<std::string>{"noResults"});
    EXPECT_GE(score.difficulty, 1);
    EXPECT_EQ(score.formulaVersion, "d1-c1-e0-h1");
    EXPECT_EQ(insightCount(), 0); // nobody tracks it
}

TEST_F(Scoring, ResolvesPopularityAgainstTheActiveAppleWeek) {
    using Rows = std::vector<std::tuple<std::string, std::string, std::int64_t>>;
    // An estimate of none means that the search has no competitors. The fields after genreless are
    // the expected results; the cap is expected even where it didn't lower the popularity.
    struct Case {
        const char* name;
        std::string country;
        std::optional<Rows> week; // none: no active week
        std::optional<std::int64_t> estimate;
        bool genreless = false;
        std::optional<std::int64_t> popularity;
        PopularitySource source;
        std::optional<std::int64_t> apple;
        std::optional<std::int64_t> cap;
    };
    // The first week lists the searched term at 60. The second doesn't, so its lowest figures
    // count instead: 25 within PHOTO_VIDEO and 8 overall.
    const Rows photoWeek{{"PHOTO_VIDEO", "photo editor", 60}, {"PHOTO_VIDEO", "collage", 25}, {"GAMES", "chess", 8}};
    const Rows otherTerms{{"PHOTO_VIDEO", "collage", 25}, {"GAMES", "chess", 8}};
    // A term missing from Apple's week must be less popular than the lowest one listed, so its cap
    // is that minimum less one. For a known genre this is 25 - 1 = 24, which lowers an estimate of
    // 40 but not one of 20. Without a genre it is 8 - 1 = 7, and a minimum of 2 gives 1. The
    // "us~ipad" market uses the "us" week, while "us~mac" ignores it.
    const std::vector<Case> cases{
        {"mac market", "us~mac", photoWeek, 40, false, 40, PopularitySource::estimated, std::nullopt, std::nullopt},
        {"no active week", "us", std::nullopt, 40, false, 40, PopularitySource::estimated, std::nullopt, std::nullopt},
        {"listed by apple", "us~ipad", photoWeek, 40, false, 60, PopularitySource::apple, 60, std::nullopt},
        {"capped below genre", "us", otherTerms, 40, false, 24, PopularitySource::estimatedCapped, std::nullopt, 24},
        {"under the cap", "us", otherTerms, 20, false, 20, PopularitySource::estimated, std::nullopt, 24},
        {"cap never below one", "us", Rows{{"PHOTO_VIDEO", "collage", 2}}, 40, false, 1,
         PopularitySource::estimatedCapped, std::nullopt, 1},
        // Without competitors no genre is inferred either: the overall minimum is the threshold.
        {"no estimate", "us", otherTerms, std::nullopt, false, std::nullopt, PopularitySource::estimated, std::nullopt,
         7},
        {"no genre: overall minimum", "us", otherTerms, 40, true, 7, PopularitySource::estimatedCapped, std::nullopt,
         7},
        {"week without rows", "us", Rows{}, 40, false, 40, PopularitySource::estimated, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both tables are cleared, since the case without an active week follows one that has
        // stored a week.
        run("DELETE FROM appleTopTerm; DELETE FROM appleSyncState;");
        if (c.week) appleWeek(*c.week);
        auto competitors = read("photo editor", c.country).competitors();
        if (c.genreless) {
            // Without genres on the competitors none can be inferred for the term, so the cap
            // falls back to the overall minimum.
            for (auto& app : competitors) app.primaryGenreId.reset();
        }
        // Removes the evidence for an estimate. The weights below still hold 50, which must not
        // appear in the result.
        if (!c.estimate) competitors.clear();
        // The ids are rebuilt from the changed list, so that ranking and competitors describe the
        // same apps.
        std::vector<AppID> ids;
        for (const auto& app : competitors) ids.push_back(app.id);
        const RankedSearch r("photo editor", c.country, clock->now(), ids, competitors, 3, SearchSource::itunes);

        const auto score =
            scoring(constantEstimate(c.estimate.value_or(50))).scoreRead(r, 1, "photo editor", c.country, today());
        EXPECT_EQ(score.popularity, c.popularity);
        EXPECT_EQ(score.popSource, c.source);
        EXPECT_EQ(score.popApple, c.apple);
        EXPECT_EQ(score.popCap, c.cap);
        // Keeps the estimate as it was before the cap: 40 stays here when the popularity was
        // lowered to 24.
        EXPECT_EQ(score.popInternal, c.estimate);
    }
}

TEST_F(Scoring, BrandKeywordsStoreSortedFlagsAndBrandInsights) {
    addApp(1, true);
    addApp(2, false);
    const auto keywordId = track(1, {"lumo"}).at(0);
    track(2, {"lumo"});
    // The leading app's name begins with the searched term, which makes this a brand keyword.
    const std::vector<Competitor> competitors{competitor(9, "Lumo Photo", 400), competitor(8, "Other", 30)};
    const RankedSearch r("lumo", "us", clock->now(), {AppID{9}, AppID{8}}, competitors, 40, SearchSource::itunes);

    const auto score = scoring().scoreRead(r, keywordId, "lumo", "us", today());
    // Compared in order, so the flags have to come out sorted by name.
    EXPECT_EQ(score.flags, (std::vector<std::string>{"brand", "weakLeader"}));
    for (const std::int64_t app : {1, 2}) {
        // Both apps get the brand class, though neither of them is among the results.
        EXPECT_EQ(InsightRepository(db).latest(AppID{app}, keywordId, "us")->classification,
                  OpportunityClassification::brand);
    }
}

TEST_F(Scoring, InsightsUseTheStorefrontsMarketSize) {
    addApp(1);
    const auto r = read("photo editor", "us", {5, 6});
    // All inputs but the storefront stay the same, so a difference in downloads comes from the
    // market size alone. The result is dereferenced unchecked, which needs app 1 to exist.
    const auto downloads = [&](const std::string& country) {
        return scoring().insight(AppID{1}, 1, "photo editor", country, today(), r, 40, 50, false)->downloadsHigh;
    };
    EXPECT_DOUBLE_EQ(downloads("xx"), downloads("us")); // unknown storefronts count as 1.0, as the US does
    // The device suffix is dropped before the market size is looked up.
    EXPECT_DOUBLE_EQ(downloads("gb~ipad"), downloads("gb"));
    EXPECT_LT(downloads("gb"), downloads("us"));
    // Without a popularity the download model still gets its lowest popularity.
    EXPECT_GT(scoring().insight(AppID{1}, 1, "photo editor", "us", today(), r, 40, std::nullopt, false)->downloadsHigh,
              0);
    // An app that isn't in the database gives no insight rather than an error.
    EXPECT_EQ(scoring().insight(AppID{404}, 1, "photo editor", "us", today(), r, 40, 50, false), std::nullopt);
}

TEST_F(Scoring, AnAppDeletedMeanwhileGetsNoInsightAndTheOthersDo) {
    addApp(1);
    addApp(2);
    const auto keywordId = track(1, {"photo editor"}).at(0);
    track(2, {"photo editor"});
    // Tracking rows outlive their app only while foreign keys are off, as after a crash mid-delete.
    db.writer().writeWithoutTransaction([](sql::Connection& c) {
        c.executeScript("PRAGMA foreign_keys = OFF; DELETE FROM app WHERE id = 2; PRAGMA foreign_keys = ON;");
    });
    scoring().scoreRead(read("photo editor", "us"), keywordId, "photo editor", "us", today());
    // The app that still exists gets its insight; the tracking row left without an app is skipped
    // and doesn't make scoring fail.
    EXPECT_EQ(insightCount(), 1);
}

TEST_F(Scoring, RescoresOnlyReadsWithoutACurrentScore) {
    const SearchReadRepository reads(db);
    // Fixes the keyword's id at 1, which the reads and scores below use directly.
    run("INSERT INTO keyword (id, term, createdAt) VALUES (1, 'photo editor', '2024-01-01 00:00:00.000')");
    for (const char* day : {"2024-03-04", "2024-03-05", "2024-03-06"}) {
        reads.upsert(makeRead("photo editor", "us", *DayKey::date(day), {5, 6}), 1);
    }
    const auto current = scoring();
    // Of the three days, 2024-03-05 gets a score of the current formula, 2024-03-04 one with
    // estimator version 7, and 2024-03-06 none.
    current.scoreRead(makeRead("photo editor", "us", *DayKey::date("2024-03-05"), {5, 6}), 1, "photo editor", "us",
                      "2024-03-05");
    scoring(constantEstimate(30, 7))
        .scoreRead(makeRead("photo editor", "us", *DayKey::date("2024-03-04"), {5, 6}), 1, "photo editor", "us",
                   "2024-03-04");

    EXPECT_EQ(current.rescoreOutdated(), 2); // the stale day and the unscored one
    for (const char* day : {"2024-03-04", "2024-03-05", "2024-03-06"}) {
        EXPECT_EQ(ScoreRepository(db).score(1, "us", day)->formulaVersion, "d1-c1-e0-h1") << day;
    }
    // The first run brought all three days to the current formula, so a second finds nothing to
    // do.
    EXPECT_EQ(current.rescoreOutdated(), 0);
}

namespace {

// Rescoring in batches against rescoring one read at a time, as it was done before: the same
// scores and insights must come out.
class Rescoring : public Scoring {
protected:
    // Two apps, three keywords in two markets over three days; scores current, outdated and
    // missing, and one read that does not decode.
    void seed() const {
        addApp(1, true);
        addApp(2, false);
        const auto photo = track(1, {"photo editor", "collage maker"});
        track(2, {"photo editor"});
        const SearchReadRepository reads(db);
        // Four pairs of term and market over three days make twelve reads.
        for (const auto& [term, market] : {std::pair{"photo editor", "us"}, {"collage maker", "us"},
                                           {"photo editor", "gb"}, {"selfie camera", "gb"}}) {
            // For the two pairs already tracked above this has to return the same id, or the
            // scores stored below would belong to other reads than these.
            const auto keywordId = TrackingRepository(db).track(AppID{1}, {term}, market, clock->now()).at(0);
            for (const char* day : {"2024-03-04", "2024-03-05", "2024-03-06"}) {
                reads.upsert(makeRead(term, market, *DayKey::date(day), {5, 1, 6}), keywordId);
            }
        }
        const auto scoreDay = [&](const ScoringService& by, std::int64_t keywordId, const char* day) {
            by.scoreRead(makeRead("photo editor", "us", *DayKey::date(day), {5, 1, 6}), keywordId, "photo editor",
                         "us", day);
        };
        scoreDay(scoring(), photo[0], "2024-03-05");
        // Estimator version 7 matches neither formula used in the test, so this score is outdated
        // in both rounds.
        scoreDay(scoring(constantEstimate(30, 7)), photo[0], "2024-03-04");
        // Damages one stored ranking, so that loading this read throws.
        run("UPDATE searchRead SET rankedIds = 'not json' WHERE keywordId = " + std::to_string(photo[1]) +
            " AND day = '2024-03-05'");
    }

    std::int64_t rescoreOneByOne(const ScoringService& by) const {
        const SearchReadRepository reads(db);
        std::int64_t rescored = 0;
        for (const auto& [keywordId, market] : reads.allKeywordCountryPairs()) {
            for (const auto& day : reads.days(keywordId, market)) {
                const auto stored = ScoreRepository(db).score(keywordId, market, day);
                // A stored score is kept only if its formula version is exactly the service's own;
                // a missing score always leads to scoring.
                if (stored && stored->formulaVersion == by.formulaVersion()) continue;
                std::optional<RankedSearch> read;
                // One unreadable read must not end the loop. It is passed over below and not
                // counted, and batches have to do the same.
                try {
                    read = reads.read(keywordId, market, day);
                } catch (const std::exception&) {
                }
                // Also covers a read that wasn't found. The score's day then comes from the fetch
                // time, which for the seeded reads is the day they are stored under.
                if (!read) continue;
                by.scoreRead(*read, keywordId, read->term(), market, DayKey::from(read->fetchedAt()));
                ++rescored;
            }
        }
        return rescored;
    }

    // Turns each score and insight into one line of text, so that two database states can be
    // compared as plain lists.
    std::vector<std::string> stored() const {
        auto rows = db.read([](sql::Connection& c) {
            // Sorting by the text makes the order of insertion irrelevant, as batches may store
            // rows in another order. The missing popularity is replaced because joining NULL in
            // SQL would make the whole line NULL.
            return c.fetchColumn<std::string>(
                "SELECT keywordId || '|' || country || '|' || day || '|' || ifnull(popularity, '-') || '|' ||"
                " popSource || '|' || difficulty || '|' || CAST(difficultySubScores AS TEXT) || '|' ||"
                " CAST(flags AS TEXT) || '|' || formulaVersion FROM keywordScore "
                "UNION ALL SELECT appId || '|' || keywordId || '|' || country || '|' || day || '|' || expectedRank ||"
                " '|' || rankSource || '|' || downloadsHigh || '|' || opportunity || '|' || classification"
                " FROM appKeywordInsight ORDER BY 1");
        });
        return rows;
    }
};

} // namespace

TEST_F(Rescoring, BatchesStoreWhatOneReadAtATimeStoredAlsoAfterAFormulaChange) {
    seed();
    const std::int64_t expectedFirst = rescoreOneByOne(scoring());
    const auto expectedAfterFirst = stored();
    // Runs on top of the first round's results, so it has to replace stored scores and not just
    // fill gaps. The batches below repeat the same two rounds.
    const std::int64_t expectedSecond = rescoreOneByOne(scoring(constantEstimate(10, 3)));
    const auto expectedAfterSecond = stored();
    EXPECT_EQ(expectedFirst, 10); // of twelve reads, one has a current score and one does not decode
    // After the change of formula no score is current, so just the unreadable read is left out: 12
    // - 1 = 11.
    EXPECT_EQ(expectedSecond, 11);

    // Eleven reads divide evenly by neither 2 nor 5, so the second round ends with a batch that
    // isn't full.
    for (const std::size_t batch : {std::size_t{2}, std::size_t{5}, ScoringService::kRescoreBatch}) {
        // Each batch size starts from a new database with the same seed; otherwise the first round
        // would find its scores already current.
        db = AppDatabase::inMemory();
        seed();
        EXPECT_EQ(scoring().rescoreOutdated(batch), expectedFirst) << batch;
        EXPECT_EQ(stored(), expectedAfterFirst) << batch;
        EXPECT_EQ(scoring(constantEstimate(10, 3)).rescoreOutdated(batch), expectedSecond) << batch;
        EXPECT_EQ(stored(), expectedAfterSecond) << batch;
        // The unreadable read still has no score, but it must not be counted or keep the run from
        // ending.
        EXPECT_EQ(scoring(constantEstimate(10, 3)).rescoreOutdated(batch), 0) << batch;
    }
}
