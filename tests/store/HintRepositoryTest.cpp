/*
 * Checks the cache of search hints, keyed by storefront, prefix and day: what a lookup returns
 * before and after a save, the JSON it is stored as, and the error raised when stored bytes do not
 * decode.
 */
#include "store/HintRepository.hpp"
#include "store/StoreFixture.hpp"

namespace kestravo {
namespace {

class HintTest : public testing::StoreTest {
protected:
    HintRepository hints{db};
};

TEST_F(HintTest, CachesAnswersPerStorefrontPrefixAndDay) {
    EXPECT_EQ(hints.cached("us", "pho", "2025-03-01"), std::nullopt);
    // An empty answer is stored as an answer, so the lookup gives an empty list, while nullopt
    // means nothing was saved for that key.
    hints.save("us", "pho", "2025-03-01", {});
    EXPECT_EQ(hints.cached("us", "pho", "2025-03-01"), std::vector<SearchHint>{});
    // Saving again under the same key replaces the earlier answer.
    hints.save("us", "pho", "2025-03-01", {{"photo", 3}, {"phone", std::nullopt}});
    EXPECT_EQ(hints.cached("us", "pho", "2025-03-01"),
              (std::vector<SearchHint>{{"photo", 3}, {"phone", std::nullopt}}));
    // A missing priority is left out of the JSON rather than written as null.
    EXPECT_EQ(
        count(
            "SELECT COUNT(*) FROM hintRead WHERE CAST(terms AS TEXT) = '[{\"term\":\"photo\",\"priority\":3},{\"term\":\"phone\"}]'"),
        1);
    // Each of these lookups changes one part of the key and has to miss.
    EXPECT_EQ(hints.cached("us", "pho", "2025-03-02"), std::nullopt);
    EXPECT_EQ(hints.cached("us~ipad", "pho", "2025-03-01"), std::nullopt);
    EXPECT_EQ(hints.cached("us", "ph", "2025-03-01"), std::nullopt);
}

TEST_F(HintTest, AStoredValueThatIsNoListOfHintsFailsTheRead) {
    // In turn: not a list, an entry without a term, a priority that is no number, and text that is
    // no JSON.
    for (const char* terms : {"{}", "[{\"priority\":1}]", "[{\"term\":\"a\",\"priority\":\"x\"}]", "nope"}) {
        db.write([&](sql::Connection& c) {
            // Written past the repository, which would encode valid JSON. The key repeats, so each
            // round replaces the row before.
            c.execute("INSERT OR REPLACE INTO hintRead VALUES ('us', 'a', 'd', ?)", {sql::Blob{terms}});
        });
        EXPECT_THROW(hints.cached("us", "a", "d"), DecodingError) << terms;
    }
}

} // namespace
} // namespace kestravo
