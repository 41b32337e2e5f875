/*
 * Tests the adapter that fetches search suggestions as an XML property list and turns them into
 * terms with optional priorities. Some tests go through the fake store to check the request and
 * its storefront header; the others hand XML straight to parse, which needs no network. The
 * helpers build small documents, so a case spells out only the part it is about. Broken or hostile
 * XML has to end in a SourceError whose source is hints.
 */
#include <gtest/gtest.h>

#include "sources/SearchHintsAdapter.hpp"
#include "support/FailureOf.hpp"
#include "support/StoreFormats.hpp"
#include "support/StoreHarness.hpp"

using namespace kestravo;
using namespace kestravo::testing;

namespace {

constexpr const char* kPath = "/WebObjects/MZSearchHints.woa/wa/hints";

// Supplies the outer dict, so body is a run of key and value pairs at the top level, where the
// hints key is expected.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>" + body + "</dict></plist>";
}

std::string entry(const std::string& inside) { return "<dict>" + inside + "</dict>"; }

SourceError parseFailure(const std::string& body) {
    return failureOf<SourceError>([&] { SearchHintsAdapter::parse(body); });
}

} // namespace

TEST(SearchHintsAdapter, SendsTheStorefrontHeaderOfTheMarketsPlatform) {
    StoreHarness h;
    h.store.answer(kPath, FakeAnswer::ok(formats::hintsPlist({{"photo editor", "12"}}), "text/xml"));
    const SearchHintsAdapter adapter(h.client, h.endpoints());
    // The part after the tilde picks the platform and the part before it the country, in either
    // case. iPad shares the header of the plain market, while mac ends in 13 instead of 29.
    for (const auto* market : {"de", "DE~ipad", "de~mac"}) {
        EXPECT_EQ(adapter.hints("pho to", market), (std::vector<SearchHint>{{"photo editor", 12}}));
    }
    const auto sent = h.store.received(kPath);
    ASSERT_EQ(sent.size(), 3u);
    // The market does not appear in the query; it travels only in the header, so the three queries
    // are identical.
    EXPECT_EQ(sent[0].query, "clientApplication=Software&term=pho%20to");
    EXPECT_EQ(sent[1].query, sent[0].query);
    EXPECT_EQ(sent[2].query, sent[0].query);
    EXPECT_EQ(sent[0].headers.get("X-Apple-Store-Front"), "143443-1,29");
    EXPECT_EQ(sent[1].headers.get("X-Apple-Store-Front"), "143443-1,29");
    EXPECT_EQ(sent[2].headers.get("X-Apple-Store-Front"), "143443-1,13");
}

TEST(SearchHintsAdapter, UnknownCountriesSendNothing) {
    StoreHarness h;
    EXPECT_EQ(failureOf<SourceError>([&] { SearchHintsAdapter(h.client, h.endpoints()).hints("a", "zz~ipad"); }),
              SourceError::invalidInput("unknown country: zz~ipad"));
    EXPECT_TRUE(h.store.received().empty());
}

TEST(SearchHintsAdapter, KeepsTheFirstOfEachNormalisedTerm) {
    StoreHarness h;
    h.store.answer(
        kPath,
        FakeAnswer::ok(formats::hintsPlist(
                           {{"Foo", "1"}, {"foo ", "2"}, {"FOO", std::nullopt}, {" ", "4"}, {"bar", std::nullopt}}),
                       "text/xml"));
    EXPECT_EQ(SearchHintsAdapter(h.client, h.endpoints()).hints("f", "us"),
              (std::vector<SearchHint>{{"foo", 1}, {"bar", std::nullopt}}));
}

TEST(SearchHintsAdapter, ReadsPriorities) {
    // The whole text must be a number, apart from a sign and surrounding spaces, so 12a gives
    // nothing rather than 12. 9223372036854775808 is one more than a signed 64-bit integer holds
    // and must not wrap around. A priority counts only inside a string element.
    const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases{
        {"<string>12</string>", 12},
        {"<string> +7 </string>", 7},
        {"<string>-3</string>", -3},
        {"<string>12a</string>", {}},
        {"<string></string>", {}},
        {"<string>-</string>", {}},
        {"<string>9223372036854775808</string>", {}},
        {"<integer>5</integer>", {}},
    };
    for (const auto& [priority, expected] : cases) {
        const auto hints = SearchHintsAdapter::parse(
            plist("<key>hints</key><array>" + entry("<key>term</key><string>a</string><key>priority</key>" + priority) +
                  "</array>"));
        // An unreadable priority costs only the priority; the hint itself is kept.
        ASSERT_EQ(hints.size(), 1u) << priority;
        EXPECT_EQ(hints[0].priority, expected) << priority;
    }
}

TEST(SearchHintsAdapter, ReadsOnlyTheEntriesOfHintsArrays) {
    const std::string term = "<key>term</key><string>";
    // Only terms inside an array that follows a hints key count, in document order and across
    // several such arrays. Entries with no term or a blank one are skipped without ending the
    // list. A term in a dict nested within an entry still counts.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
        {term + "outside</string><key>hints</key><array>" + entry(term + "in</string>") + "</array>", {"in"}},
        {"<key>hints</key><array>" + entry("<key>url</key><string>x</string>") + entry(term + "  </string>") +
             entry(term + "later</string>") + "</array>",
         {"later"}},
        {"<key>hints</key><array>" + entry(term + "a</string>") + "</array><key>more</key><key>hints</key><array>" +
             entry(term + "b</string>") + "</array>",
         {"a", "b"}},
        {"<key>hints</key><array>" + entry("<key>x</key><dict>" + term + "nested</string></dict>") + "</array>",
         {"nested"}},
        // The end of an array inside an entry ends the hints array, and that entry with it.
        {"<key>hints</key><array>" + entry(term + "a</string>") +
             entry(term + "b</string><key>l</key><array></array>") + entry(term + "c</string>") + "</array>",
         {"a"}},
        {"<key>hints</key><string>x</string>", {}},
        {"<key>hints</key><array>" + entry(term + "caf&#233; &amp; b</string>") + "</array>", {"café & b"}},
    };
    for (const auto& [body, terms] : cases) {
        std::vector<std::string> got;
        for (const auto& hint : SearchHintsAdapter::parse(plist(body))) got.push_back(hint.term);
        EXPECT_EQ(got, terms) << body;
    }
}

TEST(SearchHintsAdapter, BadXmlIsADecodingFailure) {
    EXPECT_EQ(parseFailure(""), SourceError::decoding("hints", "no element found"));
    // A mismatched tag, JSON instead of XML, stray bytes, and a long run of opening brackets that
    // must fail without exhausting the parser.
    for (const std::string body : {std::string("<plist><dict></plist>"), std::string("{\"hints\":[]}"),
                                   std::string("\xff\xfe<"), std::string(200000, '<')}) {
        EXPECT_EQ(parseFailure(body).source(), "hints");
    }
}

TEST(SearchHintsAdapter, EntitiesNeverReachOutsideOrExplode) {
    const std::string external =
        "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
        "<plist><dict><key>hints</key><array><dict><key>term</key><string>a&x;</string></dict></array></dict></plist>";
    // Two outcomes are accepted: the parser skips the external entity and leaves just the a, or it
    // rejects the document. In neither may the file's content show up in a term.
    try {
        const auto hints = SearchHintsAdapter::parse(external);
        ASSERT_EQ(hints.size(), 1u);
        EXPECT_EQ(hints[0].term, "a");
    } catch (const SourceError& error) {
        EXPECT_EQ(error.source(), "hints");
    }

    std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY l0 \"lol\">";
    // Each entity repeats the one before it ten times. l0 has 3 characters, l1 has 30, and l11
    // would reach 300 billion, so parsing must fail before the text is expanded.
    for (int i = 1; i < 12; ++i) {
        laughs += "<!ENTITY l" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j) laughs += "&l" + std::to_string(i - 1) + ";";
        laughs += "\">";
    }
    laughs +=
        "]><plist><dict><key>hints</key><array><dict><key>term</key><string>&l11;</string></dict></array></dict></plist>";
    EXPECT_EQ(parseFailure(laughs).source(), "hints");
}
