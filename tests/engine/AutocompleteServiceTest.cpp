/*
 * Checks which prefixes of a term are probed for hints, how the first hit is reported and what is
 * kept between calls. A test scripts answers in the fixture's hints, calls observe and compares
 * the recorded calls, written prefix@market, with the probes it expects. Each observation builds
 * its own service, so a prefix read by one call reaches the next through the database.
 */
#include <gtest/gtest.h>

#include "engine/AutocompleteService.hpp"
#include "EngineFixture.hpp"
#include "store/HintRepository.hpp"

using namespace kestravo;
using namespace kestravo::testing;

namespace {

class Autocomplete : public EngineTest {
protected:
    AutocompleteService service() const { return AutocompleteService(hints, HintRepository(db), clock); }
    AutocompleteObservation observe(const std::string& term, const std::string& country = "us") const {
        return service().observe(term, country);
    }
};

} // namespace

TEST(AutocompletePrefixLengths, ProbeThreeFiveEightAndTheWholeTerm) {
    // The steps 3, 5 and 8 count only while shorter than the term, whose own length closes the
    // list: 7 gives 3, 5, 7, and 8 is not listed twice.
    const std::vector<std::pair<std::int64_t, std::vector<std::int64_t>>> cases{
        {0, {}},     {1, {1}},       {2, {2}},       {3, {3}},           {4, {3, 4}},
        {5, {3, 5}}, {7, {3, 5, 7}}, {8, {3, 5, 8}}, {12, {3, 5, 8, 12}}};
    for (const auto& [n, lengths] : cases) EXPECT_EQ(AutocompleteService::prefixLengths(n), lengths) << n;
}

TEST_F(Autocomplete, ReportsTheFirstPrefixAndPlaceThatOfferTheTerm) {
    hints->set("pho", "us", {{"photos", 3}, {"photo editor", 7}, {"photo editor", 1}});
    hints->set("photo", "us", {{"photo editor", std::nullopt}});
    const auto seen = observe("  Photo Editor ");
    // Found with 3 of 12 characters, at place 1 counted from zero. The 7 comes from the first of
    // the two equal hints, and "photo" is not asked once "pho" has matched.
    EXPECT_EQ(seen, (AutocompleteObservation{true, 3, 12, 1, 7}));
    EXPECT_EQ(hints->calls(), std::vector<std::string>{"pho@us"});
}

TEST_F(Autocomplete, ATermOfferedOnlyAtItsFullLengthOrNeverOffered) {
    hints->set("cat", "us", {{"cat", std::nullopt}});
    EXPECT_EQ(observe("cat"), (AutocompleteObservation{true, 3, 3, 0, std::nullopt}));
    EXPECT_EQ(observe("ab"), (AutocompleteObservation{false, std::nullopt, 2, std::nullopt, std::nullopt}));
    EXPECT_EQ(hints->calls(), (std::vector<std::string>{"cat@us", "ab@us"}));
    // Characters, not bytes, decide the prefixes.
    observe("éèàü");
    // Four characters take eight bytes in UTF-8, so counting bytes would probe 3, 5 and 8 and
    // could split a letter.
    EXPECT_EQ(hints->calls().back(), "éèàü@us");
    EXPECT_EQ(hints->calls().at(hints->calls().size() - 2), "éèà@us");
}

TEST_F(Autocomplete, AnEmptyTermAsksNothingAndCachesNothing) {
    // Spaces and quotes are stripped first, which leaves nothing to probe.
    EXPECT_EQ(observe(" \"\" "), AutocompleteObservation{});
    EXPECT_TRUE(hints->calls().empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM hintRead"), 0);
}

TEST_F(Autocomplete, CachesEachPrefixPerMarketAndDay) {
    observe("photo editor");
    observe("photo booth"); // shares "pho" and "photo": only 8 and full length are asked
    observe("photo editor", "us~ipad");
    const std::vector<std::string> expected{
        "pho@us",         "photo@us",    "photo ed@us",   "photo editor@us",  "photo bo@us",
        "photo booth@us", "pho@us~ipad", "photo@us~ipad", "photo ed@us~ipad", "photo editor@us~ipad"};
    EXPECT_EQ(hints->calls(), expected);

    clock->advance(86'400);
    observe("photo editor");
    // The cache holds for one day only, so all four prefixes are asked again: 10 calls become 14.
    EXPECT_EQ(hints->calls().size(), expected.size() + 4);
}

TEST_F(Autocomplete, AFailingPrefixEndsTheObservation) {
    hints->fail("photo");
    EXPECT_THROW(observe("photo editor"), std::runtime_error);
    // "photo ed" and the full term are not tried after the error.
    EXPECT_EQ(hints->calls(), (std::vector<std::string>{"pho@us", "photo@us"}));
    // The prefix probed before the failure stays cached.
    EXPECT_TRUE(HintRepository(db).cached("us", "pho", today()));
}
