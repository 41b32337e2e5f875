/*
 * Checks how a ranked search result cleans what it is given, how it answers position queries, and
 * how competitors and ids are stored as JSON. Helpers turn plain numbers into ids and competitors,
 * so a table can state input and kept lists side by side. The JSON tests cover both directions,
 * including input that must be refused.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "models/RankedSearch.hpp"

using namespace kestravo;

namespace {

std::vector<AppID> ids(std::initializer_list<std::int64_t> raw) {
    std::vector<AppID> out;
    for (auto r : raw) out.push_back(AppID{r});
    return out;
}

// Both ends are included, so range(1, 200) gives 200 ids.
std::vector<AppID> range(std::int64_t from, std::int64_t to) {
    std::vector<AppID> out;
    for (auto r = from; r <= to; ++r) out.push_back(AppID{r});
    return out;
}

// Only the id varies, as the invariants are checked by id and order alone.
std::vector<Competitor> competitors(const std::vector<AppID>& appIds) {
    std::vector<Competitor> out;
    for (auto id : appIds) out.push_back(Competitor{id, "App " + id.description(), "Dev", 1});
    return out;
}

std::vector<AppID> competitorIds(const RankedSearch& read) {
    std::vector<AppID> out;
    for (const auto& c : read.competitors()) out.push_back(c.id);
    return out;
}

} // namespace

TEST(RankedSearch, KeepsItsInvariants) {
    struct Row {
        std::vector<AppID> given;
        std::vector<AppID> givenCompetitors;
        std::vector<AppID> keptIds;
        std::vector<AppID> keptCompetitors;
    };
    // 210 entries with 191 distinct ids. Repeats must go before the cap of 200 applies: cutting
    // first would leave 999 and 1 to 180, just 181 ids.
    std::vector<AppID> manyRepeats(20, AppID{999});
    const auto distinct = range(1, 190);
    manyRepeats.insert(manyRepeats.end(), distinct.begin(), distinct.end());
    auto firstOf = [](const std::vector<AppID>& list, std::size_t n) {
        return std::vector<AppID>(list.begin(), list.begin() + n);
    };
    const auto many = range(1, 250);
    // Ranked ids keep the first of each repeat, up to 200. Competitors are kept only as far as
    // they follow the ranked ids from the top, up to 25: against 5, 3, 7 the list 5, 3, 9 keeps
    // two, and 3, 5, 7 keeps none. With 5, 5, 3 on both sides the ranked ids become 5, 3, so the
    // second 5 no longer fits and one competitor remains.
    const Row rows[] = {
        {ids({5, 3, 5, 7, 3}), {}, ids({5, 3, 7}), {}},
        {ids({5, 3, 7}), ids({5, 3, 7}), ids({5, 3, 7}), ids({5, 3, 7})},
        {ids({5, 3, 7}), ids({5, 3, 9}), ids({5, 3, 7}), ids({5, 3})},
        {ids({5, 3, 7}), ids({3, 5, 7}), ids({5, 3, 7}), {}},
        {ids({5, 5, 3}), ids({5, 5, 3}), ids({5, 3}), ids({5})},
        {ids({5}), ids({5, 6}), ids({5}), ids({5})},
        {{}, ids({5, 3}), {}, {}},
        {range(1, 30), range(1, 30), range(1, 30), range(1, 25)},
        {many, firstOf(many, 30), firstOf(many, 200), firstOf(many, 25)},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const auto& row = rows[i];
        const RankedSearch read("t", "us", Date{}, row.given, competitors(row.givenCompetitors), 0,
                                SearchSource::itunes);
        EXPECT_EQ(read.rankedIds(), row.keptIds) << "row " << i;
        EXPECT_EQ(competitorIds(read), row.keptCompetitors) << "row " << i;
    }
    const RankedSearch repeated("t", "us", Date{}, manyRepeats, {}, 0, SearchSource::itunes);
    EXPECT_EQ(repeated.rankedIds().size(), 191u);
}

// Positions count from 1, and an id that isn't ranked has no position rather than 0.
TEST(RankedSearch, Positions) {
    const RankedSearch read("t", "us", Date{}, ids({5, 3, 7}), {}, 0, SearchSource::itunes);
    EXPECT_EQ(read.position(AppID{5}), 1);
    EXPECT_EQ(read.position(AppID{7}), 3);
    EXPECT_EQ(read.position(AppID{9}), std::nullopt);
    const RankedSearch full("t", "us", Date{}, range(1, 200), {}, 0, SearchSource::itunes);
    EXPECT_EQ(full.position(AppID{200}), 200);
}

TEST(Competitor, StoredJsonForms) {
    // An id may be stored as a string of digits, and a null subtitle reads the same as a missing
    // one.
    const auto list = Competitor::listFromJson(json::parse(
        R"([{"id":"42","name":"A","developerName":"D","developerId":7,"ratingCount":3,"averageRating":4.5,"subtitle":null}])"));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].id, AppID{42});
    EXPECT_EQ(list[0].subtitle, std::nullopt);
    EXPECT_EQ(list[0].iconURL, std::nullopt);

    // The rating count is required: leaving it out is an error, not a zero.
    EXPECT_THROW(Competitor::listFromJson(
                     json::parse(R"([{"id":1,"name":"A","developerName":"D","developerId":7,"averageRating":4.5}])")),
                 DecodingError);
    EXPECT_THROW(
        Competitor::listFromJson(json::parse(
            R"([{"id":1,"name":"A","developerName":"D","developerId":7,"ratingCount":1,"averageRating":4.5,"iconURL":"not a url"}])")),
        DecodingError);

    // Absent optional fields are left out instead of written as null, and the average keeps its
    // decimal point even at zero.
    Competitor c{AppID{5}, "A", "D", 7};
    EXPECT_EQ(json::dump(c.toJson()),
              R"({"id":5,"name":"A","developerName":"D","developerId":7,"ratingCount":0,"averageRating":0.0})");
    // JSON has no notation for NaN, so encoding has to fail instead of storing text that can't be
    // read back.
    c.averageRating = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(Competitor::listToJson({c}), EncodingError);
    EXPECT_EQ(json::dump(RankedSearch::idsToJson(ids({5, -3, 7}))), "[5,-3,7]");
    // Stricter than a competitor's id: a number written as a string is refused in an id list.
    EXPECT_THROW(RankedSearch::idsFromJson(json::parse(R"(["5"])")), DecodingError);
}

// Stored words must match exactly; an unknown word gives no value instead of an error.
TEST(SearchSource, StoredWords) {
    EXPECT_EQ(fromString<SearchSource>("appStoreSSR"), SearchSource::appStoreSSR);
    EXPECT_EQ(fromString<SearchSource>("iTunes"), std::nullopt);
}
