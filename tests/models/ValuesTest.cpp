/*
 * Checks the plain value types for keywords, scores, apps and ratings: their equality, their JSON
 * forms and their derived labels and sort keys. Two rules recur. An absent optional differs from
 * zero, and enum names are matched by exact case, so a misspelling is refused rather than guessed.
 * Round trips through toJson and fromJson must give back an equal value.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "models/AppKeywordInsight.hpp"
#include "models/AppleTopTerm.hpp"
#include "models/KeywordScore.hpp"
#include "models/Ratings.hpp"
#include "models/SearchHint.hpp"
#include "models/StoreApp.hpp"
#include "models/TrackedKeyword.hpp"

using namespace kestravo;

TEST(SearchHint, Json) {
    // An absent priority is left out of the JSON, and on reading a null counts as absent. The term
    // has no such fallback, so leaving it out throws.
    EXPECT_EQ(json::dump(SearchHint{"abc", std::nullopt}.toJson()), R"({"term":"abc"})");
    EXPECT_EQ(SearchHint::fromJson(json::parse(R"({"term":"x","priority":null})")), (SearchHint{"x", std::nullopt}));
    EXPECT_EQ(SearchHint::fromJson(json::parse(R"({"term":"x","priority":3})")), (SearchHint{"x", 3}));
    EXPECT_THROW(SearchHint::fromJson(json::parse(R"({"priority":3})")), DecodingError);
}

TEST(OpportunityClassification, Thresholds) {
    struct Row {
        std::int64_t opportunity;
        bool brand;
        OpportunityClassification expected;
    };
    using C = OpportunityClassification;
    // The lower limits 70, 50 and 30 belong to the better class: 70 is a sweet spot and 69 a good
    // target. Scores outside 0 to 100 fall into the end classes instead of failing, and the brand
    // flag overrides a score as high as 95.
    const Row rows[] = {{70, false, C::sweetSpot},  {69, false, C::goodTarget}, {50, false, C::goodTarget},
                        {49, false, C::supporting}, {30, false, C::supporting}, {29, false, C::skip},
                        {0, false, C::skip},        {150, false, C::sweetSpot}, {-5, false, C::skip},
                        {95, true, C::brand}};
    for (const auto& row : rows) EXPECT_EQ(classify(row.opportunity, row.brand), row.expected) << row.opportunity;
    EXPECT_EQ(fromString<C>("goodTarget"), C::goodTarget);
    EXPECT_EQ(fromString<C>("GoodTarget"), std::nullopt);
    EXPECT_EQ(fromString<RankSource>("modelled"), std::nullopt);
    EXPECT_EQ(label(C::sweetSpot), "Sweet spot");
}

TEST(AppKeywordInsight, IdentityAndJson) {
    AppKeywordInsight insight{AppID{-3}, 17,
                              "us",      "2024-05-05",
                              12,        RankSource::observed,
                              1.5,       15,
                              60,        OpportunityClassification::goodTarget};
    // The identity joins the first four values with hyphens; the leading hyphen is the sign of the
    // app id -3. Insights that differ just in later values, such as the rank figures, therefore
    // share an identity.
    EXPECT_EQ(insight.id(), "-3-17-us-2024-05-05");
    EXPECT_EQ(AppKeywordInsight::fromJson(insight.toJson()), insight);
    auto json = insight.toJson();
    // Changing one letter's case in an otherwise valid object shows that it is the enum name that
    // makes decoding fail.
    json["rankSource"] = "Observed";
    EXPECT_THROW(AppKeywordInsight::fromJson(json), DecodingError);
}

TEST(AppleAdsGenre, DisplayNamesAndKnownCodes) {
    ASSERT_EQ(AppleAdsGenre::all().size(), 15u);
    EXPECT_EQ(AppleAdsGenre::all().front().rawValue, "BUSINESS");
    EXPECT_EQ(AppleAdsGenre::all().back().rawValue, "TRAVEL");
    EXPECT_EQ(AppleAdsGenre::all()[8].displayName(), "News");
    struct Row {
        const char* code;
        const char* display;
        bool known;
    };
    // An unknown code still gets a name: its first letter stays and the rest is lowercased, with
    // underscores kept, so "MEDICAL_DEVICES" reads "Medical_devices". Codes match by exact case,
    // which makes "games" unknown and leaves it unchanged.
    const Row rows[] = {{"GAMES", "Games", true},
                        {"FOOD_DRINK", "Food & Drink", true},
                        {"MEDICAL_DEVICES", "Medical_devices", false},
                        {"BOOKS", "Books", false},
                        {"games", "games", false},
                        {"", "", false}};
    for (const auto& row : rows) {
        const AppleAdsGenre genre{row.code};
        EXPECT_EQ(genre.displayName(), row.display) << row.code;
        EXPECT_EQ(genre.isKnown(), row.known) << row.code;
    }
    EXPECT_FALSE(AppleAdsGenre{"games"} == AppleAdsGenre::games);
}

TEST(AppleTopTerm, OptionalFigures) {
    AppleTopTerm a{"us", Date{}, AppleAdsGenre::games, "chess", 1, 80, std::nullopt, std::nullopt};
    auto b = a;
    // Zero is a measured figure and not the same as no figure, so it must break equality and
    // survive the JSON round trip. The absent figure leaves no key behind.
    b.spInGenre = 0;
    EXPECT_FALSE(a == b);
    EXPECT_EQ(AppleTopTerm::fromJson(b.toJson()), b);
    EXPECT_FALSE(a.toJson().contains("spInGenre"));
}

TEST(KeywordScore, EqualityAndJson) {
    KeywordScore a{1,
                   "us",
                   "2024-01-01",
                   std::nullopt,
                   PopularitySource::estimated,
                   std::nullopt,
                   std::nullopt,
                   std::nullopt,
                   40,
                   {{"ratingVolume", 0.5}, {"marketAge", 0.25}},
                   {"backfill", "brand"},
                   "d1-c1-e0-h1"};
    auto b = a;
    // Sub-scores compare equal whatever order they are listed in, but the order of flags counts,
    // as the next change shows.
    b.difficultySubScores = {{"marketAge", 0.25}, {"ratingVolume", 0.5}};
    EXPECT_EQ(a, b);
    b.flags = {"brand", "backfill"};
    EXPECT_FALSE(a == b);
    const auto json = a.toJson();
    for (const char* key : {"popularity", "popInternal", "popApple", "popCap"}) EXPECT_FALSE(json.contains(key)) << key;
    EXPECT_EQ(KeywordScore::fromJson(json), a);
    EXPECT_EQ(fromString<PopularitySource>("Apple"), std::nullopt);
    // The raw names are a closed set: a longer name that begins with a valid one is not accepted.
    EXPECT_EQ(fromString<PopularitySource>("estimated_capped"), std::nullopt);
}

TEST(AutocompleteObservation, Json) {
    // Optional figures missing from the JSON read as absent, so a short object is enough when
    // nothing was found.
    const auto read = AutocompleteObservation::fromJson(json::parse(R"({"found":false,"termLength":4})"));
    EXPECT_EQ(read, (AutocompleteObservation{false, std::nullopt, 4, std::nullopt, std::nullopt}));
    const AutocompleteObservation found{true, 3, 9, 0, std::nullopt};
    EXPECT_EQ(AutocompleteObservation::fromJson(found.toJson()), found);
}

TEST(StoreApp, EqualityCountsEveryField) {
    StoreApp app{AppID{1}, "Name", "Dev", 2};
    auto described = app;
    described.appDescription = "text";
    EXPECT_FALSE(app == described);
    auto stored = app;
    // Setting this to false makes the app differ from a fresh one, so false must not be treated as
    // the same as the initial state.
    stored.isTemporary = false;
    EXPECT_FALSE(app == stored);
    auto decomposed = app;
    decomposed.name = "Name";
    // Names compare by canonical equivalence, so é as one code point equals e plus a combining
    // accent although the bytes differ.
    app.name = "Caf\u00e9";
    decomposed.name = "Cafe\u0301";
    EXPECT_EQ(app, decomposed);
    auto nan = app;
    nan.averageRating = std::nan("");
    // NaN is unequal to itself, and equality passes that on: an app with such a rating does not
    // even equal itself, so a search by equality would not find it.
    EXPECT_FALSE(nan == nan);
}

TEST(StoreApp, Json) {
    const StoreApp app{AppID{1}, "Name", "Dev", 2};
    EXPECT_EQ(app.toJson().size(), 7u);
    EXPECT_EQ(StoreApp::fromJson(app.toJson()), app);
    auto json = app.toJson();
    // An id may arrive as decimal text as well as a number.
    json["id"] = "123";
    EXPECT_EQ(StoreApp::fromJson(json).id, AppID{123});
    json["platform"] = "iPad";
    EXPECT_THROW(StoreApp::fromJson(json), DecodingError);
    // The misspelled platform throws by itself, so it is removed before the effect of a missing
    // price is tested.
    json.erase("platform");
    json.erase("price");
    EXPECT_THROW(StoreApp::fromJson(json), DecodingError);
}

TEST(Ratings, ValuesAndSnapshotJson) {
    EXPECT_EQ(RatingsSummary::empty(), (RatingsSummary{0, std::nullopt, 0, {}, {}, std::nullopt}));
    // An unknown last figure is not the same as a figure of 0.
    EXPECT_FALSE((CountryRatings{"us", 1, 4, std::nullopt}) == (CountryRatings{"us", 1, 4, 0}));
    const auto snapshot = RatingSnapshot::fromJson(
        json::parse(R"({"appId":"77","country":"us","day":"2024-01-01","ratingCount":3,"averageRating":4.5})"));
    EXPECT_EQ(snapshot.appId, AppID{77});
    // This object has no day, which a snapshot cannot do without; the app id as a plain number is
    // accepted.
    EXPECT_THROW(
        RatingSnapshot::fromJson(json::parse(R"({"appId":1,"country":"us","ratingCount":3,"averageRating":4.5})")),
        DecodingError);
}

TEST(TrackedKeywordRow, SortKeysAndEquality) {
    TrackedKeywordRow row;
    // A row with nothing set still needs a place when sorted. Missing difficulty becomes the
    // largest integer and comes last in ascending order, missing popularity becomes -1 and stays
    // below a real 0, and a missing update counts as the distant past.
    EXPECT_EQ(row.difficultySortKey(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(row.popularitySortKey(), -1);
    EXPECT_EQ(row.change1dSortKey(), 0);
    EXPECT_EQ(row.lastUpdateSortKey(), kDistantPast);
    auto a = row, b = row;
    // Tags compare as a sequence, so the same two tags in another order make the rows differ.
    a.tags = {"x", "y"};
    b.tags = {"y", "x"};
    EXPECT_FALSE(a == b);
    AppMetaSnapshot s1{std::nullopt, AppID{1}, "us", "2024-01-01"};
    EXPECT_EQ(s1, s1);
}
