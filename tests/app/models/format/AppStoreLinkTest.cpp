/*
 * Checks that an App Store page address is built from the lowercased country before the tilde and
 * the numeric app id, and that a slash in the country is percent-encoded instead of splitting the
 * path.
 */
#include "app/format/AppStoreLink.hpp"

#include <gtest/gtest.h>

namespace kestravo {
namespace {

TEST(AppStoreLinkTest, NamesTheStorefrontsCountryWhateverItsPlatform) {
    const std::vector<std::tuple<std::string, std::int64_t, std::string>> cases{
        {"gb~mac", 1234567, "https://apps.apple.com/gb/app/id1234567"},
        {"de~ipad", 1234567, "https://apps.apple.com/de/app/id1234567"},
        {"US", 42, "https://apps.apple.com/us/app/id42"},
        {"a/b", 1, "https://apps.apple.com/a%2Fb/app/id1"},
    };
    for (const auto& [storefront, id, expected] : cases) {
        EXPECT_EQ(appStorePageAddress(storefront, AppID{id}), expected) << storefront;
    }
}

}
}
