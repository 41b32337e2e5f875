/*
 * Checks how a feed's bytes become items, how one item is picked as the update for a platform and
 * running version, and how release notes turn into plain text. Valid feeds mostly come from the
 * appcast() helper, and XML is written out where the exact markup matters. A feed that cannot be
 * read is expected to end in an UpdateError whose message joins a fixed opening to a reason.
 */
#include "kit/updates/Appcast.hpp"
#include "kit/updates/UpdateError.hpp"

#include "UpdateTestSupport.hpp"

#include <gtest/gtest.h>

namespace palvenor {
namespace {

using testing::appcast;
using testing::FeedEntry;

// The parse result is dereferenced unchecked, so the text must be a valid version.
SemanticVersion running(const char* text) { return *SemanticVersion::parse(QString::fromLatin1(text)); }

TEST(AppcastTest, ReadsItemsAndTheirEnclosures) {
    const auto items = Appcast::parse(appcast({{"1.2.0", "https://u.example/app-1.2.0.tar.gz", 42, "c2ln",
                                                QStringLiteral("linux"), QStringLiteral("1.2"), "<p>Faster</p>"}}));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].version, "1.2.0");
    EXPECT_EQ(items[0].displayVersion(), "1.2");
    EXPECT_EQ(items[0].url, QUrl("https://u.example/app-1.2.0.tar.gz"));
    EXPECT_EQ(items[0].length, 42);
    EXPECT_EQ(items[0].signature, "c2ln");
    EXPECT_EQ(items[0].os, "linux");
    EXPECT_EQ(items[0].releaseNotes, "<p>Faster</p>");
}

TEST(AppcastTest, VersionsMayStandOnTheEnclosureAndAnEnclosureWithoutOSIsForMacOS) {
    // With no version elements in the item and no os attribute, both versions must come from the
    // enclosure's attributes and the system from the fallback.
    const QByteArray feed = R"(<rss xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle"><channel>
        <item><enclosure url="https://u.example/a" length="1" sparkle:version="3.0" sparkle:shortVersionString="3"/></item>
        </channel></rss>)";
    const auto items = Appcast::parse(feed);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].version, "3.0");
    EXPECT_EQ(items[0].displayVersion(), "3");
    EXPECT_EQ(items[0].os, "macos");
}

TEST(AppcastTest, ChoosesTheNewestItemForThisPlatformAboveTheRunningVersion) {
    // For 1.5.0 running, the equal 1.5.0, the macOS item and the unreadable version drop out.
    // 2.0.0 ranks above its own beta and 1.9.9, and ties with 2.0, where the earlier item in the
    // feed wins.
    const auto items = Appcast::parse(appcast({
        {"1.5.0", "https://u.example/old"},
        {"9.0.0", "https://u.example/mac", {}, {}, QStringLiteral("macos")},
        {"2.0.0-beta.1", "https://u.example/beta"},
        {"not a version", "https://u.example/odd"},
        {"2.0.0", "https://u.example/first"},
        {"2.0", "https://u.example/same"},
        {"1.9.9", "https://u.example/older"},
    }));
    const auto newest = Appcast::newestUpdate(items, running("1.5.0"));
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->url, QUrl("https://u.example/first"));
    // Neither 2.0.0 nor 2.0 is above 2.0.0, and the macOS 9.0.0 does not count here, so there is
    // no update.
    EXPECT_FALSE(Appcast::newestUpdate(items, running("2.0.0")));
    EXPECT_EQ(Appcast::newestUpdate(items, running("1.0"), QStringLiteral("macos"))->url,
              QUrl("https://u.example/mac"));
}

// An RSS document whose elements are nested this deep, root included.
QByteArray nested(int depth) {
    // The root is one level, so depth 3 gives rss with two nested x elements. The depth must be at
    // least 1.
    return "<rss>" + QByteArray("<x>").repeated(depth - 1) + QByteArray("</x>").repeated(depth - 1) + "</rss>";
}

TEST(AppcastTest, RefusesAFeedThatDoesNotParse) {
    const struct {
        QByteArray feed;
        const char* reason;
    } cases[] = {
        {"<rss><channel><item></channel></rss>", "mismatched tag"},
        {"", "no element found"},
        {"<html><body>Not found</body></html>", "it is not an RSS document"},
        {"<!DOCTYPE rss [<!ENTITY a \"aaaa\">]><rss><channel><item><title>&a;</title></item></channel></rss>",
         "document type declarations are not allowed"},
        {nested(Appcast::maximumDepth + 1), "its elements are nested more than 32 deep"},
        {nested(100000), "its elements are nested more than 32 deep"},
    };
    for (const auto& c : cases) {
        // ADD_FAILURE is reached only when parse() returns, and it lets the remaining cases run.
        // The feed is cut to 200 bytes there because the deepest one would flood the output.
        try {
            Appcast::parse(c.feed);
            ADD_FAILURE() << c.feed.left(200).constData();
        } catch (const UpdateError& error) {
            EXPECT_TRUE(error.message().startsWith("The update feed could not be read: ")) << error.what();
            EXPECT_TRUE(error.message().contains(QLatin1String(c.reason))) << error.what();
        }
    }
}

// Exactly the limit must not throw, while one level more does. The list is empty because the
// document holds no item.
TEST(AppcastTest, AFeedAsDeepAsAllowedParses) { EXPECT_TRUE(Appcast::parse(nested(Appcast::maximumDepth)).empty()); }

TEST(AppcastTest, ReleaseNotesBecomePlainText) {
    // Together the cases fix that indentation between tags vanishes, script content and images are
    // dropped, links keep their text, and a null character reference yields nothing. Entities are
    // decoded once only, so a doubly escaped bracket stays an entity.
    const struct {
        QString notes;
        QString text;
    } cases[] = {
        {"<h2>New</h2>\n<ul>\n  <li>Faster <b>search</b></li>\n  <li>Fixes &amp; more</li>\n</ul>",
         "New\n\n• Faster search\n• Fixes & more"},
        {"<p>Line one<br/>Line two</p><script>alert(1)</script><img src=\"https://x.example/t.png\">"
         "<a href=\"https://x.example\">site</a>",
         "Line one\nLine two\nsite"},
        {"Plain notes\nkeep their lines &lt;b&gt; &#8212; &#x2713; &#0;", "Plain notes\nkeep their lines <b> — ✓"},
        {"&amp;lt;b&amp;gt; stays text", "&lt;b&gt; stays text"},
    };
    for (const auto& c : cases) EXPECT_EQ(releaseNotesText(c.notes), c.text) << qPrintable(c.notes);
}

} // namespace
} // namespace palvenor
