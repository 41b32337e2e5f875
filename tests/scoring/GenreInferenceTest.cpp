/*
 * Tests how a keyword's genre is inferred from the apps that rank for it. Each app adds a weight
 * of one over its position to its genre, and the leading genre wins only with a large enough share
 * of the total. A two-entry map drives these cases, while the second test looks up ids in the
 * shipped map and feeds malformed maps to the decoder.
 */
#include <gtest/gtest.h>

#include "Fixtures.hpp"
#include "scoring/GenreInference.hpp"

using namespace kestravo;
using kestravo::testing::competitor;

namespace {

// Id 9 is left out on purpose: the cases use it as a genre that the map does not know.
const GenreMap kMap({{"1", "A"}, {"2", "B"}});

std::vector<Competitor> withGenres(std::vector<std::optional<std::int64_t>> genres) {
    std::vector<Competitor> list;
    for (auto genre : genres) {
        list.push_back(competitor("App"));
        list.back().primaryGenreId = genre;
    }
    return list;
}

} // namespace

TEST(GenreInference, HarmonicShareOfTheFirstTen) {
    using G = std::optional<std::string>;
    struct Case {
        std::vector<std::optional<std::int64_t>> genres;
        G genre;
    };
    // For 1, 2, 2 the first place outweighs the other two: A has 1 of 1.833, B has 0.833. Unmapped
    // and absent genres name no winner.
    for (const auto& c : {Case{{}, std::nullopt}, Case{{1}, "A"}, Case{{9}, std::nullopt},
                          Case{{std::nullopt}, std::nullopt}, Case{{1, 2, 1}, "A"}, Case{{1, 2, 2}, "A"},
                          // First alone among ten: 1.0 of 2.929 falls short; the first two (1.5) suffice.
                          Case{{1, 9, 9, 9, 9, 9, 9, 9, 9, 9}, std::nullopt}, Case{{1, 1, 9, 9, 9, 9, 9, 9, 9, 9}, "A"},
                          // The eleventh counts nowhere, not even in the total.
                          Case{{1, 9, 9, 9, 9, 9, 9, 9, 9, 2, 2}, std::nullopt},
                          Case{{2, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}, std::nullopt}}) {
        EXPECT_EQ(GenreInference::infer(withGenres(c.genres), kMap), c.genre);
    }
}

TEST(GenreInference, ShippedMapCoversStoreGenres) {
    EXPECT_EQ(GenreInference::appleAdsGenre(6014), "GAMES");
    EXPECT_EQ(GenreInference::appleAdsGenre(7003), "GAMES");
    EXPECT_EQ(GenreInference::appleAdsGenre(6008), "PHOTO_VIDEO");
    EXPECT_EQ(GenreInference::appleAdsGenre(12001), "BUSINESS");
    EXPECT_EQ(GenreInference::appleAdsGenre(99), std::nullopt);
    // A map needs its "map" key, and the values under it must be strings.
    EXPECT_THROW(GenreMap::decode(R"({"genres":{}})"), DecodingError);
    EXPECT_THROW(GenreMap::decode(R"({"map":{"1":2}})"), DecodingError);
}
