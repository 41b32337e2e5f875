#include <gtest/gtest.h>

#include "Fixtures.hpp"
#include "scoring/StopWords.hpp"
#include "scoring/TextMatch.hpp"

using namespace kestravo;
using kestravo::testing::competitor;
using Words = std::vector<std::string>;

TEST(TextMatch, TokensAreLowerCasedRunsOfLettersAndNumbers) {
    struct Case {
        std::string text;
        Words words;
    };
    for (const auto& c :
         {Case{"", {}}, Case{"--- !!!", {}}, Case{"Hello, World-2024!", {"hello", "world", "2024"}},
          Case{"don't", {"don", "t"}}, Case{"iPhone15Pro", {"iphone15pro"}}, Case{"ÉCOLE café", {"école", "café"}},
          Case{"Cafe\u0301 Ⅻ", {"caf\u00e9", "ⅻ"}}, Case{"日本語 テスト", {"日本語", "テスト"}}}) {
        EXPECT_EQ(TextMatch::tokens(c.text), c.words) << c.text;
    }
}

TEST(TextMatch, PhraseAndCoverageRules) {
    EXPECT_TRUE(TextMatch::containsExactPhrase("Best Photo Editor", "photo editor"));
    EXPECT_FALSE(TextMatch::containsExactPhrase("Best Photo Editor", "editor photo"));
    EXPECT_FALSE(TextMatch::containsExactPhrase("Best Photo Editor", "photo editors"));
    EXPECT_FALSE(TextMatch::containsExactPhrase("Photo", "---"));
    EXPECT_TRUE(TextMatch::coversAllWords("Photo Editors", "editor photo"));
    EXPECT_FALSE(TextMatch::coversAllWords("Photo Editors", "photos edit"));
    EXPECT_TRUE(TextMatch::coversAllWords("clas", "class"));
    EXPECT_FALSE(TextMatch::coversAllWords("anything", ""));
    // Canonically equivalent words are the same word.
    EXPECT_TRUE(TextMatch::containsExactPhrase("Cafe\u0301 Guide", "caf\u00e9"));
}

TEST(TextMatch, SharesOverCompetitorNames) {
    const std::vector<Competitor> three{competitor("Photo Editor"), competitor("Photos"), competitor("Camera")};
    EXPECT_DOUBLE_EQ(TextMatch::titleCoverageShare(three, "photo editor"), 1.0 / 3);
    EXPECT_DOUBLE_EQ(TextMatch::titleCoverageShare(three, "photo"), 2.0 / 3);
    EXPECT_DOUBLE_EQ(TextMatch::exactPhraseShare(three, "photo"), 1.0 / 3);
    EXPECT_EQ(TextMatch::titleCoverageShare({}, "photo"), 0);
    EXPECT_EQ(TextMatch::titleCoverageShare(three, "!!"), 0);
}

TEST(TextMatch, NgramsSkipStopwordEdgesAndNumbers) {
    const auto stopWords = StopWords::parse("the\n");
    EXPECT_EQ(TextMatch::ngrams("the best photo editor 2024", 1, 3, true, stopWords),
              (Words{"best", "photo", "editor", "best photo", "photo editor", "editor 2024", "best photo editor",
                     "photo editor 2024"}));
    EXPECT_EQ(TextMatch::ngrams("photo photo", 1, 2, true, stopWords), (Words{"photo", "photo photo"}));
    EXPECT_EQ(TextMatch::ngrams("the best", 1, 2, false, stopWords), (Words{"the", "best", "the best"}));
    EXPECT_EQ(TextMatch::ngrams("the best", 1, 2, true, StopWords()), (Words{"the", "best", "the best"}));
    EXPECT_EQ(TextMatch::ngrams("a b c", 0, 9, false, stopWords), (Words{"a", "b", "c", "a b", "b c", "a b c"}));
}

TEST(StopWords, ParsesLinesAndShipsTheEnglishList) {
    const auto words = StopWords::parse("  # note\nThe\r\n\t for \u2028\u00a0AND\u00a0\n\n#the\nx\u0085y");
    EXPECT_TRUE(words.contains("the"));
    EXPECT_TRUE(words.contains("FOR"));
    EXPECT_TRUE(words.contains("and"));
    EXPECT_TRUE(words.contains("x"));
    EXPECT_TRUE(words.contains("y"));
    EXPECT_FALSE(words.contains("# note"));
    EXPECT_FALSE(words.contains("#the"));
    EXPECT_TRUE(StopWords::parse("the\n\xff").empty());

    EXPECT_TRUE(TextMatch::isStopword("the"));
    EXPECT_TRUE(TextMatch::isStopword("About"));
    EXPECT_FALSE(TextMatch::isStopword("photo"));
    EXPECT_FALSE(TextMatch::isStopword(" the"));
}
