/*
 * Tests two ways of finding new keyword phrases: recombining the words of known terms, and mining
 * a text for phrases that recur. Recombination ranks words by how often they occur, builds ordered
 * pairs and then triples, and removes what was already an input. Mining counts phrases, favours
 * longer ones and keeps stop words from the edges. Camel case splitting and the ignored word list
 * are checked separately.
 */
#include <gtest/gtest.h>

#include "scoring/KeywordMining.hpp"

using namespace kestravo;
using Phrases = std::vector<std::string>;

TEST(KeywordCombinations, RecombinesTheMostCommonWords) {
    const Phrases terms{"photo editor", "photo filter"};
    // Photo comes first because it occurs twice; editor and filter tie and fall into text order.
    // Three words make 6 ordered pairs, less the 2 input terms, and then 6 triples.
    const Phrases all{"editor photo",        "editor filter",       "filter photo",        "filter editor",
                      "photo editor filter", "photo filter editor", "editor photo filter", "editor filter photo",
                      "filter photo editor", "filter editor photo"};
    EXPECT_EQ(KeywordCombinations::combinations(terms, true, 40), all);
    // The limit cuts the finished list, so a smaller limit gives a prefix of the same order.
    EXPECT_EQ(KeywordCombinations::combinations(terms, true, 3), Phrases(all.begin(), all.begin() + 3));
    EXPECT_TRUE(KeywordCombinations::combinations(terms, true, 0).empty());
    EXPECT_EQ(KeywordCombinations::combinations(terms, false, 40), Phrases(all.begin(), all.begin() + 4));
    // Two words cannot form a triple, and one of their two orders is the input itself.
    EXPECT_EQ(KeywordCombinations::combinations({"photo editor"}, true, 40), Phrases{"editor photo"});
    EXPECT_TRUE(KeywordCombinations::combinations({}, true, 40).empty());
    EXPECT_TRUE(KeywordCombinations::combinations({"the app", "free iphone to go"}, true, 40).empty());
    // Input terms suppress their phrases whatever their case and spacing.
    EXPECT_EQ(KeywordCombinations::combinations({"Photo  Editor ", "EDITOR photo"}, true, 40), Phrases{});
}

TEST(KeywordCombinations, KeepsFourteenWordsAndSixForTriples) {
    Phrases terms;
    // This makes 16 terms and 17 distinct words. As zzz occurs in each term it ranks first, and
    // the others tie at one occurrence.
    for (char c = 'a'; c <= 'p'; ++c) terms.push_back(std::string(3, c) + " zzz");
    const auto phrases = KeywordCombinations::combinations(terms, true, 1'000);
    // zzz plus the first 13 others by text order; 14 × 13 pairs and 6 × 5 × 4 triples, less the
    // 13 pairs that are input terms.
    EXPECT_EQ(phrases.size(), 14u * 13 + 120 - 13);
    EXPECT_EQ(phrases.front(), "zzz aaa");
    // The word nnn is the fourteenth of the tied ones, just past the cut.
    EXPECT_EQ(std::count(phrases.begin(), phrases.end(), "zzz nnn"), 0);
}

TEST(KeywordMining, SplitsCamelCase) {
    struct Case {
        std::string in, out;
    };
    // A space goes in where a lower-case letter meets an upper-case one, so the capitals of
    // HTMLParser stay together. Accented letters count, composed or not, but a titlecase letter
    // such as ǅ does not start a new word.
    for (const auto& c :
         {Case{"PhotoEditorPro", "Photo Editor Pro"}, Case{"iPhone", "i Phone"}, Case{"HTMLParser", "HTMLParser"},
          Case{"photo editor", "photo editor"}, Case{"", ""}, Case{"caféÉcole", "café École"},
          Case{"photoE\u0301diteur", "photo E\u0301diteur"}, Case{"aǅ", "aǅ"}}) {
        EXPECT_EQ(KeywordMining::splitCamelCase(c.in), c.out) << c.in;
    }
}

TEST(KeywordMining, FindsRecurringPhrases) {
    const auto stopWords = StopWords::parse("the\nfor\n");
    // A phrase has to occur at least twice, so texts without repetition give nothing.
    EXPECT_TRUE(KeywordMining::phrases("photo editor pro", 40, stopWords).empty());
    EXPECT_TRUE(KeywordMining::phrases("one two three four five", 40, stopWords).empty());
    const std::string text =
        "Photo editor for the pros. The photo editor with 1080p filters, 2024 filters, 1080p filters. "
        "Edit photo editor for the win: my photo editor for the day.";
    // The factor 2.83 is 2 to the power 1.5, which lifts the pair with 5.66 above the single words
    // with 4. Editor and photo tie and are put in text order.
    const auto found = KeywordMining::phrases(text, 40, stopWords);
    // photo editor ×4 (4 × 2.83), photo ×4, editor ×4, 1080p filters ×2 (2 × 2.83), filters ×3, 1080p ×2;
    // "editor for the" ends in a stop word, "2024" and "my" are never part of a phrase.
    EXPECT_EQ(found, (Phrases{"photo editor", "1080p filters", "editor", "photo", "filters", "1080p"}));
    EXPECT_EQ(KeywordMining::phrases(text, 2, stopWords), (Phrases{"photo editor", "1080p filters"}));
    // A stop word may stand inside a three-word phrase.
    EXPECT_EQ(KeywordMining::phrases("alpha for beta. alpha for beta", 1, stopWords), (Phrases{"alpha for beta"}));
}

TEST(KeywordMining, IgnoredWords) {
    EXPECT_EQ(ignoredWords().size(), 19u);
    EXPECT_TRUE(isIgnoredWord("&"));
    EXPECT_TRUE(isIgnoredWord("ipad"));
    // The lookup is case-sensitive, so words must be lower-cased before they are passed in.
    EXPECT_FALSE(isIgnoredWord("App"));
}
