/*
 * Checks the state behind adding an app: the storefront list, how a pasted reference moves the
 * chosen country, and when an add may start. Each test drives one AddAppModel built on the
 * fixture's library model, setting the reference and country first and then reading country() or
 * canAdd(). An add hands its app and storefront to a callback later, so that test has to wait for
 * it.
 */
#include "app/library/AddAppModel.hpp"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "LibraryFixture.hpp"

namespace kestravo {
namespace {

class AddAppModelTest : public testing::LibraryFixture {
protected:
    AddAppModel inputs{model};
};

TEST_F(AddAppModelTest, OffersTheStorefrontsByNameCharacterByCharacter) {
    const auto storefronts = AddAppModel::storefronts();
    ASSERT_EQ(storefronts.size(), CountryCatalog::all().size());
    EXPECT_TRUE(std::ranges::is_sorted(storefronts, {}, &Country::name));
}

TEST_F(AddAppModelTest, TakesOverTheStorefrontOfALinkOnlyWhenTheCatalogListsIt) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"https://apps.apple.com/gb/app/lumo/id100001", "gb"}, {"100001", "gb"}, // a bare id names no storefront
        {"https://apps.apple.com/app/lumo/id100001", "gb"}, // nor does a link without one
        {"https://apps.apple.com/zz/app/lumo/id100001", "gb"}, // not a listed storefront
        {"https://apps.apple.com/DE/app/lumo/id100001", "de"},
    };
    // All cases share one model and run in order, so the "gb" results after the first show that a
    // reference without a listed storefront leaves the country alone instead of resetting it.
    for (const auto& [reference, expected] : cases) {
        inputs.setReference(reference);
        EXPECT_EQ(inputs.country(), expected) << reference;
    }
    inputs.setCountry("fr"); // a choice after the link stands
    inputs.setOwn(false);
    EXPECT_EQ(inputs.country(), "fr");
}

TEST_F(AddAppModelTest, AddsOnlyAnAppReferenceAndNotWhileAnAddRuns) {
    knows(100001, {"Lumo Photo"});
    EXPECT_FALSE(inputs.canAdd());
    inputs.setReference("photo editor");
    EXPECT_FALSE(inputs.canAdd());
    inputs.setReference("id100001");
    EXPECT_TRUE(inputs.canAdd());
    inputs.setCountry("fr");

    std::optional<std::pair<AppID, std::string>> added;
    inputs.add([&](AppID id, std::string country) { added = {id, country}; });
    EXPECT_FALSE(inputs.canAdd());
    inputs.setCountry("de"); // the storefront is the one of the press
    ASSERT_TRUE(testing::waitUntil([&] { return added.has_value(); }));
    EXPECT_EQ(*added, std::pair(AppID{100001}, std::string("fr")));
    EXPECT_TRUE(inputs.canAdd());
}

}
}
