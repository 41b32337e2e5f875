/*
 * Exercises app search against a scripted store: text goes to the search endpoint, identifiers and
 * links go to lookup, and a newer query replaces the one still running. A test first scripts the
 * answers in world, then sets a query, calls search(), waits for isSearching() to drop, and reads
 * the results, the error message and the requests the store received. Stalled answers hold a
 * search open, so that clearing or replacing it happens at a known point.
 */
#include "app/library/AppSearchViewModel.hpp"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "app/AppStoreWorld.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::AppStoreWorld;
using testing::drainEvents;
using testing::FakeAnswer;
using testing::waitUntil;

// Pairs each rank with its id so that one comparison covers both the order of the rows and their
// numbering.
std::vector<std::pair<std::int64_t, std::int64_t>> ranked(const AppSearchViewModel& model) {
    std::vector<std::pair<std::int64_t, std::int64_t>> result;
    for (const auto& row : model.results()) result.emplace_back(row.rank, row.app.id.rawValue);
    return result;
}

class AppSearchViewModelTest : public ::testing::Test {
protected:
    // Types the query and searches it to the end.
    void searchFor(const std::string& query) {
        model.setQuery(query);
        model.search();
        // The search must count as running as soon as search() returns; otherwise the wait below
        // would pass at once for a search that never started.
        ASSERT_TRUE(model.isSearching());
        ASSERT_TRUE(waitUntil([&] { return !model.isSearching(); }));
    }
    std::vector<testing::ReceivedRequest> requests(const std::string& path) { return world.store().received(path); }

    // Declared before model, so the model is destroyed first, while the world it was built on
    // still exists.
    AppStoreWorld world;
    AppSearchViewModel model{world.container()};
};

TEST_F(AppSearchViewModelTest, TextIsSearchedInTheMarketInTheStoresOrder) {
    world.searchResults("12345", {30, 10, 20});
    searchFor("12345");
    EXPECT_EQ(ranked(model), (std::vector<std::pair<std::int64_t, std::int64_t>>{{1, 30}, {2, 10}, {3, 20}}))
        << "five digits are a text";
    const auto search = requests("/search").back();
    EXPECT_EQ(search.queryValue("limit"), "100");
    EXPECT_EQ(search.queryValue("entity"), "software");

    model.setPlatform(StorePlatform::ipad);
    // The answer is scripted for "photo" while the typed query has a leading space and a trailing
    // newline, so the expected row relies on the query being trimmed.
    world.searchResults("photo", {7});
    searchFor(" photo\n");
    EXPECT_EQ(ranked(model), (std::vector<std::pair<std::int64_t, std::int64_t>>{{1, 7}}));
    EXPECT_EQ(requests("/search").back().queryValue("entity"), "iPadSoftware");
    EXPECT_EQ(requests("/search").back().queryValue("country"), "us");
}

TEST_F(AppSearchViewModelTest, LinksAndIdentifiersAreLookedUp) {
    model.setPlatform(StorePlatform::mac);
    // Six digits are enough for an app id, whereas the five of "12345" are searched as text.
    searchFor("123456");
    EXPECT_EQ(ranked(model), (std::vector<std::pair<std::int64_t, std::int64_t>>{{1, 123456}}));
    EXPECT_EQ(requests("/lookup").back().queryValue("country"), "us");
    EXPECT_EQ(requests("/lookup").back().queryValue("entity"), "software") << "no platform is sent";

    searchFor("https://apps.apple.com/gb/app/snap/id654321");
    EXPECT_EQ(ranked(model), (std::vector<std::pair<std::int64_t, std::int64_t>>{{1, 654321}}));
    EXPECT_EQ(requests("/lookup").back().queryValue("country"), "gb") << "the link's storefront";

    world.notInLookup(777777);
    searchFor("id777777");
    EXPECT_TRUE(model.results().empty());
    EXPECT_FALSE(model.errorMessage()) << "an app not found is no failure";
    // Covers all three searches of this test: even the id that lookup does not find has no second
    // try as text.
    EXPECT_TRUE(requests("/search").empty());
}

TEST_F(AppSearchViewModelTest, AFailureEmptiesTheResultsUntilTheNextSearch) {
    world.searchResults("photo", {1, 2});
    searchFor("photo");
    world.searchFault("broken", FakeAnswer::failure(500, "down"));
    searchFor("broken");
    EXPECT_TRUE(model.results().empty());
    ASSERT_TRUE(model.errorMessage());
    EXPECT_TRUE(model.errorMessage()->starts_with("Search failed: ")) << *model.errorMessage();

    model.setQuery("   ");
    model.search();
    EXPECT_TRUE(model.errorMessage()) << "a blank search leaves the message";
    model.setQuery("photo");
    model.search();
    // Nothing is waited for after search(), so the old message has to go when the new search
    // starts, not when it ends.
    EXPECT_FALSE(model.errorMessage());
}

TEST_F(AppSearchViewModelTest, ABlankQueryClearsWithoutARequestAndEndsTheSearch) {
    world.searchFault("slow", FakeAnswer::stalled());
    model.setQuery("slow");
    model.search();
    // The request must have reached the store before the query is blanked, or the list of searches
    // checked at the end could be empty.
    ASSERT_TRUE(world.waitForSearch("slow"));
    model.setQuery(" \n ");
    model.search();
    EXPECT_TRUE(model.results().empty());
    EXPECT_FALSE(model.isSearching());
    world.store().release();
    drainEvents();
    EXPECT_FALSE(model.errorMessage());
    EXPECT_EQ(world.searched(), std::vector<std::string>{"slow@us"});
}

TEST_F(AppSearchViewModelTest, ASupersededSearchIsCancelledAtItsRequestAndNeverShows) {
    world.searchFault("first", FakeAnswer::stalled());
    world.searchResults("second", {42});
    auto owned = std::make_unique<AppSearchViewModel>(world.container());
    // Counts each change of the message, so it also catches an error that was set and then
    // cleared, which reading errorMessage() at the end would miss.
    QSignalSpy errors(owned.get(), &AppSearchViewModel::errorMessageChanged);
    owned->setQuery("first");
    owned->search();
    ASSERT_TRUE(world.waitForSearch("first"));
    owned->setQuery("second");
    owned->search();
    EXPECT_TRUE(owned->isSearching());
    ASSERT_TRUE(waitUntil([&] { return !owned->isSearching(); }));
    EXPECT_EQ(ranked(*owned), (std::vector<std::pair<std::int64_t, std::int64_t>>{{1, 42}}));
    drainEvents();
    EXPECT_EQ(errors.count(), 0) << "the cancelled search never says it failed";
    EXPECT_EQ(world.searched(), (std::vector<std::string>{"first@us", "second@us"}));
    // The store still holds the first answer: the model can go only because its request was cut.
    owned.reset();
    EXPECT_EQ(world.searched().size(), 2u) << "and it was not sent again";
}

TEST_F(AppSearchViewModelTest, TheAppStorePageIsInTheModelsStorefront) {
    model.setCountry("gb");
    EXPECT_EQ(model.appStoreURL(AppID{42}), world.store().baseUrl() + "/gb/app/id42");
    // Built from its parts instead of through world.container(), this model links to the public
    // App Store, and with no country set it uses "us".
    AppSearchViewModel real(EngineContainer(world.database(), world.harness.net.limiter, world.harness.net.client,
                                            world.harness.net.clock));
    EXPECT_EQ(real.appStoreURL(AppID{42}), "https://apps.apple.com/us/app/id42");
}

}
}
