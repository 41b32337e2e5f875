/*
 * Checks how an app's name becomes a slug and how slugs and fixed paths are joined to the site's
 * address. The pages for one app put its name through the slug rules, so a name that leaves
 * nothing leads to the "palvenor" page.
 */
#include "kit/ui/PalvenorLinks.hpp"

#include <gtest/gtest.h>

namespace palvenor {
namespace {

TEST(PalvenorLinks, SlugKeepsLettersNumbersAndHyphens) {
    // Letters and digits of any script stay, in lower case, so "Ünï 😀 ٣" loses only its spaces and
    // the emoji. Hyphens stay even at the ends.
    const std::pair<const char*, const char*> cases[] = {
        {"Kestravo", "kestravo"},   {"My App 2", "myapp2"}, {"snake_case.tool", "snakecasetool"},
        {"Über-Tool", "über-tool"}, {"--a--", "--a--"},     {"", "palvenor"},
        {"!!!", "palvenor"},        {"Ünï 😀 ٣", "ünï٣"},
    };
    for (const auto& [text, slug] : cases) {
        EXPECT_EQ(PalvenorLinks::slug(QString::fromUtf8(text)), QString::fromUtf8(slug)) << text;
    }
}

TEST(PalvenorLinks, PerAppPagesJoinTheSlugAsText) {
    const QString site = PalvenorLinks::siteAddress;
    EXPECT_EQ(PalvenorLinks::docs("Kestravo").toString(), site + "/docs/kestravo");
    EXPECT_EQ(PalvenorLinks::guides("Kestravo").toString(), site + "/guides#kestravo");
    EXPECT_EQ(PalvenorLinks::guides("Kestravo").fragment(), "kestravo");
    EXPECT_EQ(PalvenorLinks::apps("Kestravo").toString(), site + "/apps/kestravo");
    EXPECT_EQ(PalvenorLinks::docs("").toString(), site + "/docs/palvenor");
    // "Ü" is lower-cased first, and "ü" is the bytes C3 BC in UTF-8.
    EXPECT_EQ(PalvenorLinks::docs(QString::fromUtf8("Über")).toString(QUrl::FullyEncoded), site + "/docs/%C3%BCber");
}

TEST(PalvenorLinks, FixedPages) {
    const QString site = PalvenorLinks::siteAddress;
    EXPECT_TRUE(site.startsWith("https://"));
    // The paths bring their own leading slash, so one at the end of the address would double it.
    EXPECT_FALSE(site.endsWith('/'));
    EXPECT_EQ(PalvenorLinks::home(), PalvenorLinks::website());
    EXPECT_EQ(PalvenorLinks::home().toString(), site + "/");
    EXPECT_EQ(PalvenorLinks::support().toString(), site + "/support");
    EXPECT_EQ(PalvenorLinks::terms().toString(), site + "/terms");
    EXPECT_EQ(PalvenorLinks::privacy().toString(), site + "/privacy");
}

} // namespace
} // namespace palvenor
