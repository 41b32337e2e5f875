/*
 * Checks three pieces that describe search terms: the stored term with its identity and JSON form,
 * the script a term is written in, and the languages of a storefront. They share the convention
 * that a market key is a country code, optionally followed by a tilde and a device. The tests use
 * fixed inputs and keep no state between them.
 */
#include <gtest/gtest.h>

#include "models/CorpusTerm.hpp"
#include "models/StoreLanguages.hpp"
#include "models/TermScript.hpp"

using namespace kestravo;

TEST(CorpusTerm, IdentityAndJson) {
    CorpusTerm term{"us", "photo editor", CorpusTerm::Source::autocomplete, std::nullopt, std::nullopt, "2025-03-04"};
    // Country and term are joined by a tab, and the country part keeps its device suffix, so the
    // iPhone and iPad markets stay distinct.
    EXPECT_EQ(term.id(), "us\tphoto editor");
    EXPECT_NE(term.id(), (CorpusTerm{"us~ipad", "photo editor", {}, {}, {}, ""}.id()));
    // Popularity and genre are unset here and must be left out, not written as null.
    EXPECT_EQ(json::dump(term.toJson()),
              R"({"country":"us","term":"photo editor","source":"autocomplete","firstSeen":"2025-03-04"})");
    EXPECT_EQ(CorpusTerm::fromJson(term.toJson()), term);
    // The second round trip has both optional fields set, which the first could not cover.
    term.popularity = 40;
    term.genre = "GAMES";
    EXPECT_EQ(CorpusTerm::fromJson(term.toJson()), term);
    // The stored source name is matched exactly; the capitalised form is refused, although the
    // label shown to people begins with a capital.
    EXPECT_THROW(CorpusTerm::fromJson(json::parse(R"({"country":"us","term":"x","source":"Apple","firstSeen":"d"})")),
                 DecodingError);
    EXPECT_EQ(label(CorpusTerm::Source::apple), "Apple top terms");
    EXPECT_EQ(fromString<CorpusTerm::Source>("autocomplete"), CorpusTerm::Source::autocomplete);
    EXPECT_EQ(fromString<CorpusTerm::Source>("crawl"), std::nullopt);
}

TEST(TermScript, OfTheFirstLetter) {
    struct Row {
        const char* term;
        TermScript expected;
    };
    // Digits, emoji and punctuation are skipped until the first letter, which alone decides: 42
    // photo is Latin, and kanji followed by kana is Han while the reverse is kana. Greek, the
    // phonetic letter U+0250 and half-width katakana U+FF71 count as other.
    const Row rows[] = {
        {"", TermScript::other},
        {"2024", TermScript::other},
        {"\U0001F600", TermScript::other},
        {"42 photo", TermScript::latin},
        {"\u1EA1n", TermScript::latin},
        {"\u0250", TermScript::other},
        {"\u0444\u043e\u0442\u043e", TermScript::cyrillic},
        {"\u0635\u0648\u0631", TermScript::arabic},
        {"\u05e9\u05dc\u05d5\u05dd", TermScript::hebrew},
        {"\u0939\u093f\u0902\u0926\u0940", TermScript::devanagari},
        {"\u0e44\u0e17\u0e22", TermScript::thai},
        {"\u4e2d\u6587", TermScript::han},
        {"\u3072\u3089\u304c\u306a", TermScript::kana},
        {"\uff71", TermScript::other},
        {"\ud55c", TermScript::hangul},
        {"\u03c6\u03c9\u03c4\u03bf", TermScript::other},
        {"\u6f22\u5b57\u304b\u306a", TermScript::han},
        {"\u304b\u306a\u6f22\u5b57", TermScript::kana},
        {"!! \u0444 photo", TermScript::cyrillic},
    };
    for (const auto& row : rows) EXPECT_EQ(termScriptOf(row.term), row.expected) << row.term;
    EXPECT_EQ(label(TermScript::han), "Chinese (Han)");
    EXPECT_EQ(allCases<TermScript>().size(), 10u);
    EXPECT_EQ(fromString<TermScript>("Latin"), std::nullopt);
}

TEST(StoreLanguages, ByStorefrontOrMarketKey) {
    const std::vector<std::string> swiss{"German", "French", "Italian", "English (U.K.)"};
    // The device suffix and the case of the key make no difference, and the order of the languages
    // is part of the comparison.
    for (const char* key : {"ch", "CH", "ch~ipad", "CH~mac"}) EXPECT_EQ(StoreLanguages::languages(key), swiss) << key;
    const std::vector<std::string> fallback{"English (U.K.)"};
    // Unknown and empty keys get one default language, so the list is not empty for them.
    EXPECT_EQ(StoreLanguages::languages("zz"), fallback);
    EXPECT_EQ(StoreLanguages::languages(""), fallback);
    EXPECT_EQ(StoreLanguages::languages("us").size(), 10u);
}
