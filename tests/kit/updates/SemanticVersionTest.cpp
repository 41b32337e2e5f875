/*
 * Runs version texts through the parser and checks the results by comparing parsed values with one
 * another, or by expecting the parser to refuse.
 */
#include "kit/updates/SemanticVersion.hpp"

#include <gtest/gtest.h>

namespace palvenor {
namespace {

SemanticVersion version(const char* text) {
    const auto parsed = SemanticVersion::parse(QString::fromLatin1(text));
    EXPECT_TRUE(parsed) << text;
    // A failed parse is recorded above and the test goes on with version 0, so a bad text never
    // leads to reading an empty optional.
    return parsed.value_or(*SemanticVersion::parse(QStringLiteral("0")));
}

TEST(SemanticVersionTest, OrdersReleasesAndPreReleasesAsSemanticVersionsDo) {
    const char* ascending[] = {"0.9",        "0.10",         "1.0.0-alpha",   "1.0.0-alpha.1", "1.0.0-alpha.beta",
                               "1.0.0-beta", "1.0.0-beta.2", "1.0.0-beta.11", "1.0.0-rc.1",    "1.0.0",
                               "1.0.1",      "1.1",          "2.0.0",         "10.0"};
    // Only neighbours are compared, 13 pairs for 14 texts, so a new text must go in at its sorted
    // place.
    for (size_t i = 1; i < std::size(ascending); ++i) {
        EXPECT_LT(version(ascending[i - 1]), version(ascending[i])) << ascending[i - 1] << " < " << ascending[i];
    }
}

TEST(SemanticVersionTest, MissingNumbersCountAsZeroAndBuildMetadataIsIgnored) {
    EXPECT_EQ(version("1.2"), version("1.2.0"));
    EXPECT_EQ(version("1.2.0+57"), version("1.2.0+58"));
    EXPECT_EQ(version("2.0.0-rc.01"), version("2.0.0-rc.1"));
    // Both leading numbers exceed 32 bits; clamping them to that range would make them equal.
    EXPECT_GT(version("99999999999.0"), version("9999999999.0"));
}

TEST(SemanticVersionTest, RefusesWhatIsNoVersion) {
    for (const char* text : {"", "v1.0", "1..2", "1.2-", "1.2+", "beta", "1.2 beta", "-1"}) {
        EXPECT_FALSE(SemanticVersion::parse(QString::fromLatin1(text))) << text;
    }
}

} // namespace
} // namespace palvenor
