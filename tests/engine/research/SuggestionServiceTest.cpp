// Keyword suggestions: the four stages with their reasons, the gate, the read budget, the
// filters and the order.

#include <gtest/gtest.h>

#include "../EngineFixture.hpp"
#include "engine/research/SuggestionService.hpp"
#include "store/InsightRepository.hpp"
#include "store/KeywordRepository.hpp"
#include "store/ScoreRepository.hpp"
#include "store/SearchReadRepository.hpp"

using namespace kestravo;
using namespace kestravo::testing;

namespace {

// The one app whose suggestions the tests ask for; the filler ids in storeRead() start at 5001, so
// none of them collides with it.
constexpr std::int64_t kApp = 1001;

// The helpers write straight into the repositories the service reads, so a test stores its state
// first and then calls suggest(). Both storeRead() and scored() find their keyword through
// keyword(), which ties a read and a score of the same term to one id.
class Suggestions : public EngineTest {
protected:
    Suggestions() { addApp(kApp, true, "Zed"); }

    // Builds a new service on each call. What one suggest() leaves for the next is therefore in
    // the database and the fakes, not in the service.
    SuggestionService service(bool withScoring = true) const {
        return SuggestionService(db, readService(), withScoring ? std::optional(scoring()) : std::nullopt, hints,
                                 clock);
    }
    // With the default budget of 0 no search is made, so the rows come from scores that are
    // already stored.
    std::vector<SuggestionRow> suggest(std::int64_t budget = 0, bool withScoring = true) const {
        return service(withScoring).suggestions(AppID{kApp}, "us", budget);
    }

    std::int64_t keyword(const std::string& term) const {
        return KeywordRepository(db).findOrCreate(term, clock->now());
    }
    // A stored read of the term with the app at `position` (absent: not in it) and the `leading`
    // apps first; made `daysAgo` days before today.
    std::int64_t storeRead(const std::string& term, std::optional<std::int64_t> position,
                           const std::vector<Competitor>& leading = {}, int daysAgo = 0) const {
        std::vector<std::int64_t> ids;
        // Sixty results: position 20 gives 5019, 1001, 5021 around the app. No position, or one
        // above 60, leaves the app out.
        for (std::int64_t at = 1; at <= 60; ++at) ids.push_back(position && at == *position ? kApp : 5000 + at);
        // Runs after the app has been placed, so a position within the leading apps would be
        // overwritten. With two leading apps the app must stand at 3 or lower down.
        for (std::size_t i = 0; i < leading.size(); ++i) ids[i] = leading[i].id.rawValue;
        const Date at = clock->now() - std::chrono::days(daysAgo);
        auto read = makeRead(term, "us", at, ids);
        auto competitors = read.competitors();
        // Puts the given apps, with their names, over the first generated ones. The copy does not
        // grow the vector, so it needs at least as many competitors as there are leading apps.
        std::ranges::copy(leading, competitors.begin());
        const auto id = keyword(term);
        // The read is built again because its competitors were replaced; ids and result count are
        // carried over unchanged.
        SearchReadRepository(db).upsert(
            RankedSearch(term, "us", at, read.rankedIds(), competitors, read.resultCount(), SearchSource::itunes), id);
        return id;
    }
    // A stored score and, when an opportunity is given, a stored insight of the app.
    void scored(const std::string& term, std::int64_t difficulty, std::optional<std::int64_t> popularity,
                std::optional<std::int64_t> opportunity, std::vector<std::string> flags = {}) const {
        KeywordScore score;
        score.keywordId = keyword(term);
        score.country = "us";
        score.day = today();
        score.popularity = popularity;
        score.difficulty = difficulty;
        score.flags = std::move(flags);
        ScoreRepository(db).upsert(score);
        // A score without an insight leaves the opportunity for the scoring service to work out.
        if (!opportunity) return;
        AppKeywordInsight insight;
        insight.appId = AppID{kApp};
        insight.keywordId = score.keywordId;
        insight.country = "us";
        insight.day = today();
        insight.opportunity = *opportunity;
        insight.classification = classify(*opportunity, false);
        InsightRepository(db).upsert(insight);
    }
    // Keeps the order of the rows, so comparing the result checks the ranking as well as the
    // reasons.
    static std::vector<std::pair<std::string, std::string>> reasons(const std::vector<SuggestionRow>& rows) {
        std::vector<std::pair<std::string, std::string>> result;
        for (const auto& row : rows) result.emplace_back(row.term, row.reason);
        return result;
    }
};

using Reasons = std::vector<std::pair<std::string, std::string>>;

// The id 4242 was not added by the fixture, and scoring and hints are both absent. The budget of
// 10 finds no candidate to spend itself on.
TEST_F(Suggestions, NothingKnownSuggestsNothing) {
    EXPECT_TRUE(
        SuggestionService(db, readService(), std::nullopt, nullptr, clock).suggestions(AppID{4242}, "us", 10).empty());
}

TEST_F(Suggestions, StoredReadsProposeTheTermsTheAppRanksElevenToFiftyFor) {
    // Positions on both sides of each limit: 11 and 50 are in, 10 and 51 are out.
    for (const auto& [term, position] : std::vector<std::pair<std::string, std::int64_t>>{
             {"rank ten", 10}, {"rank eleven", 11}, {"rank fifty", 50}, {"rank fifty one", 51}}) {
        storeRead(term, position);
        // The opportunity falls with the position, 69 for rank 11 and 30 for rank 50, which fixes
        // the order expected below.
        scored(term, 30, 20, 80 - position);
    }
    EXPECT_EQ(reasons(suggest()), (Reasons{{"rank eleven", "You rank #11"}, {"rank fifty", "You rank #50"}}));
}

// A stored read in which the app ranks, leading apps' names, the app's own title and subtitle,
// and the hints of seed words: the first stage to propose a term names its source.
TEST_F(Suggestions, EveryStageNamesItsSourceAndReason) {
    AppRepository(db).upsert(StoreApp{AppID{kApp}, "Lumo Cam", "Lumo Inc"}, true, clock->now());
    StoreApp snapshot{AppID{kApp}, "Lumo Cam"};
    snapshot.subtitle = "Edit your pics";
    AppRepository(db).saveMetaSnap(snapshot, "us", today());
    // The expected rows leave this term out, although a read ranks the app 50th for it, an app
    // bears it as its name and a hint offers it: it is tracked, and it gets no score here.
    track(kApp, {"photo editor"});
    storeRead("photo editor", 50, {competitor(3001, "Snap Collage Maker"), competitor(3002, "Photo Editor")});
    // These are also two words of a leading app's name, yet the expected reason is the rank,
    // because stored reads come before titles.
    storeRead("snap collage", 20);
    hints->set("photo", "us", {{"photo editor", 1}, {"Photo Collage", 2}});
    // "Cam Edit" joins the end of the title to the start of the subtitle, so the app's own
    // metadata proposes it before this hint does.
    hints->set("edit", "us", {{"edit photos", std::nullopt}, {"Cam Edit", std::nullopt}});
    // A failing seed must not spoil the others: the hints of "photo" and "edit" still arrive, and
    // the failed call is still counted.
    hints->fail("pics");
    for (const char* term : {"snap collage", "collage maker", "snap collage maker", "cam edit", "edit your pics",
                             "photo collage", "edit photos"}) {
        scored(term, 40, 10, 50);
    }

    const auto rows = suggest();
    // All the scored terms have equal numbers, so the rows are compared by term and not by order.
    std::map<std::string, std::pair<SuggestionSource, std::string>> byTerm;
    for (const auto& row : rows) byTerm[row.term] = {row.source, row.reason};
    const std::map<std::string, std::pair<SuggestionSource, std::string>> expected{
        {"snap collage", {SuggestionSource::storedRead, "You rank #20"}},
        {"collage maker", {SuggestionSource::competitorTitle, "Used by Snap Collage Maker"}},
        {"snap collage maker", {SuggestionSource::competitorTitle, "Used by Snap Collage Maker"}},
        {"cam edit", {SuggestionSource::ownMetadata, "From your title/subtitle"}},
        {"edit your pics", {SuggestionSource::ownMetadata, "From your title/subtitle"}},
        {"photo collage", {SuggestionSource::autocomplete, "Autocomplete for \u201Cphoto\u201D"}},
        {"edit photos", {SuggestionSource::autocomplete, "Autocomplete for \u201Cedit\u201D"}},
    };
    EXPECT_EQ(byTerm, expected);
    EXPECT_EQ(hints->calls(), (std::vector<std::string>{"photo@us", "edit@us", "pics@us"}));
}

TEST_F(Suggestions, OnlyTheBudgetOfUnscoredCandidatesIsRead) {
    // Reads of yesterday: a read of today would be reused without a search.
    for (const char* term : {"term one", "term two", "term three", "term four", "term five"})
        storeRead(term, 30, {}, 1);
    // Five candidates without a score: with nothing to spend, none can be shown and no search is
    // made.
    EXPECT_TRUE(suggest(0).empty());
    EXPECT_TRUE(search->calls().empty());

    // The calls add up over the runs: two candidates are read now and two others next time, which
    // makes four.
    suggest(2);
    EXPECT_EQ(search->calls().size(), 2u);
    suggest(2);
    EXPECT_EQ(search->calls().size(), 4u) << "the two read before now have scores";
}

TEST_F(Suggestions, BrandAndHardTermsAreDroppedAndOnlyInsightsCount) {
    // Difficulty 90 is the highest that passes and 91 is dropped. The brand flag drops a term even
    // at difficulty 10.
    const std::vector<std::tuple<std::string, std::int64_t, std::vector<std::string>>> terms{
        {"easy", 90, {}}, {"too hard", 91, {}}, {"brand name", 10, {"brand"}}};
    for (const auto& [term, difficulty, flags] : terms) {
        storeRead(term, 20);
        scored(term, difficulty, 50, 80, flags);
    }
    // Without a stored insight the scoring service works one out, unless there is none.
    storeRead("worked out", 20);
    // This term has a score but no stored insight, so whether it appears depends on the scoring
    // service.
    scored("worked out", 20, 50, std::nullopt);

    const auto rows = suggest();
    std::vector<std::string> terms_;
    for (const auto& row : rows) terms_.push_back(row.term);
    EXPECT_EQ(terms_, (std::vector<std::string>{"easy", "worked out"}));
    // The row holds opportunity, popularity, difficulty, in that order, while scored() takes
    // difficulty, popularity, opportunity.
    EXPECT_EQ(rows[0], (SuggestionRow{"easy", 80, 50, 90, "You rank #20", SuggestionSource::storedRead}));
    // Without scoring nobody works out the missing insight, so "easy" alone is left.
    EXPECT_EQ(suggest(0, false).size(), 1u);
}

TEST_F(Suggestions, HighestOpportunityFirstThenMostPopularAndAtMostFifty) {
    for (int i = 0; i < 60; ++i) {
        const std::string term = "term " + std::to_string(i);
        storeRead(term, 20);
        // Terms 0 and 1 tie at opportunity 60 and differ in popularity alone; from term 2 on, the
        // opportunity is the term's own number.
        scored(term, 40, i == 1 ? std::optional<std::int64_t>(5) : std::nullopt, i < 2 ? 60 : i);
    }
    const auto rows = suggest();
    ASSERT_EQ(rows.size(), 50u);
    EXPECT_EQ(rows[0].term, "term 1") << "popularity 5 before an absent one";
    EXPECT_EQ(rows[1].term, "term 0");
    EXPECT_EQ(rows[2].opportunity, 59);
    // After the two ties, row n holds opportunity 61 - n, so row 49 holds 12 and terms 2 to 11
    // fall off the end.
    EXPECT_EQ(rows[49].opportunity, 12);
}

TEST(SuggestionSource, TextForms) {
    for (const auto source : allCases<SuggestionSource>())
        EXPECT_EQ(fromString<SuggestionSource>(toString(source)), source);
    EXPECT_EQ(toString(SuggestionSource::competitorGap), "competitorGap");
    // A text that is none of the known forms gives no source instead of falling back to one.
    EXPECT_FALSE(fromString<SuggestionSource>("Autocomplete"));
}

}
