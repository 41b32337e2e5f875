/*
 * Tests how app store metadata is judged and written for a set of candidate terms. A candidate's
 * value combines popularity and difficulty; analysis matches the terms against the title, subtitle
 * and keyword field and reports coverage, value share, duplicates and warnings. Generation goes
 * the other way: it places the most valuable phrases in the title and subtitle and fills the
 * keyword field with the words left over. Both directions rely on the same word rules for plurals,
 * ignored words and character limits.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "scoring/MetadataOptimizer.hpp"

using namespace kestravo;
using F = MetadataField;
using Words = std::vector<std::string>;

namespace {

MetadataCandidate candidate(std::string term, std::optional<std::int64_t> popularity = std::nullopt,
                            std::optional<std::int64_t> difficulty = std::nullopt) {
    return MetadataCandidate(term, popularity, difficulty);
}

// The returned reference points into the analysis, so the analysis must outlive it. An absent term
// throws, which fails the test with the term's name instead of reading past the end.
const PhraseCoverage& entry(const MetadataAnalysis& analysis, std::string_view term) {
    for (const auto& coverage : analysis.coverage) {
        if (coverage.term == term) return coverage;
    }
    throw std::out_of_range(std::string(term));
}

} // namespace

TEST(MetadataCandidate, Value) {
    // Value is 1.07 to the power of popularity times a difficulty factor: 29.46 × 0.85 = 25.04 at
    // difficulty 30. At difficulty 100 the factor is 0.2, giving 224.2 × 0.2 = 44.85. Unknown
    // popularity counts as 20, so 3.87 × 0.65 = 2.515.
    EXPECT_NEAR(candidate("a", 50, 30).value(), 25.04, 0.005);
    EXPECT_NEAR(candidate("a", 80, 100).value(), 44.85, 0.005);
    EXPECT_NEAR(candidate("a").value(), 2.515, 0.0005);
    // The unknown-difficulty factor is exactly that of difficulty 50, so the two tie.
    EXPECT_EQ(candidate("a", 40).value(), candidate("b", 40, 50).value());
    // The constructor normalises the term, so later comparisons can be made on plain text.
    EXPECT_EQ(candidate("  Photo Editor. ").term, "photo editor");
    EXPECT_EQ(label(F::keywords), "Keyword Field");
    EXPECT_EQ(limit(F::subtitle), 30);
}

TEST(MetadataOptimizer, EmptyDraft) {
    const auto analysis = MetadataOptimizer::analyze({}, {candidate("")});
    // The three fields are counted even when empty, a blank term is left out of the coverage, and
    // with no value to cover the share is 0 instead of a division by zero.
    EXPECT_EQ(analysis, (MetadataAnalysis{{{F::title, 0}, {F::subtitle, 0}, {F::keywords, 0}}, {}, 0, {}, {}}));
}

TEST(MetadataOptimizer, Coverage) {
    const MetadataDraft draft{"Photo Editor Pro", "Free collage maker", "boxes,filter"};
    const auto analysis = MetadataOptimizer::analyze(
        draft, {candidate("photo editor"), candidate("photo editors"), candidate("the best"), candidate("free"),
                candidate("boxes"), candidate("photos"), candidate("collage filter"), candidate("editor photo")});
    EXPECT_EQ(entry(analysis, "photo editor"),
              (PhraseCoverage{"photo editor", std::nullopt, std::nullopt, true, true, {F::title}, {}}));
    // The plural is covered by the singular in the title, but it is not an exact phrase because
    // the text differs.
    EXPECT_TRUE(entry(analysis, "photo editors").isCovered);
    EXPECT_FALSE(entry(analysis, "photo editors").isExactPhrase);
    EXPECT_EQ(entry(analysis, "photo editors").fields, std::set<F>{F::title});
    // Neither word needs a place in the metadata, so the term is covered without any field holding
    // it.
    EXPECT_EQ(entry(analysis, "the best"),
              (PhraseCoverage{"the best", std::nullopt, std::nullopt, true, false, {}, {}}));
    EXPECT_EQ(entry(analysis, "free").fields, std::set<F>{F::subtitle});
    EXPECT_TRUE(entry(analysis, "photos").isCovered);
    EXPECT_EQ(entry(analysis, "boxes").fields, std::set<F>{F::keywords});
    // The words of one term may be spread over several fields, and each field that contributes is
    // listed.
    EXPECT_EQ(entry(analysis, "collage filter").fields, (std::set<F>{F::subtitle, F::keywords}));
    // Word order matters for an exact phrase but not for coverage.
    EXPECT_FALSE(entry(analysis, "editor photo").isExactPhrase);
    EXPECT_DOUBLE_EQ(analysis.coveredValueShare, 1);

    const auto onlyKeywords =
        MetadataOptimizer::analyze({"", "", "photo,editor,box"}, {candidate("photo editor"), candidate("boxes")});
    // Commas separate the words of the keyword field, so neighbours there never form an exact
    // phrase.
    EXPECT_EQ(onlyKeywords.coverage[0],
              (PhraseCoverage{"photo editor", std::nullopt, std::nullopt, true, false, {F::keywords}, {}}));
    // Only the final s is removed, so boxes becomes boxe and does not match box. Both candidates
    // have equal value, hence the share of 0.5.
    EXPECT_EQ(onlyKeywords.coverage[1].missingWords, Words{"boxes"});
    EXPECT_DOUBLE_EQ(onlyKeywords.coveredValueShare, 0.5);
    const auto repeated = MetadataOptimizer::analyze({}, {candidate("photo photo free")});
    // A repeated word is listed as often as it occurs, while the ignored word free is not reported
    // as missing.
    EXPECT_EQ(repeated.coverage[0].missingWords, (Words{"photo", "photo"}));
}

TEST(MetadataOptimizer, CoveredFirstThenPopularity) {
    const auto analysis = MetadataOptimizer::analyze(
        {"Editor Filter", "", ""},
        {candidate("photo", 10), candidate("editor"), candidate("filter", 40), candidate("lens", 5)});
    Words order;
    for (const auto& c : analysis.coverage) order.push_back(c.term);
    // Editor has no popularity but is covered, so it stands before photo with 10. Inside the
    // covered group, a missing popularity ranks below 40.
    EXPECT_EQ(order, (Words{"filter", "editor", "photo", "lens"}));
}

TEST(MetadataOptimizer, Warnings) {
    struct Case {
        MetadataDraft draft;
        Words warnings;
    };
    const std::string thirty(30, 'x');
    // A field exactly at its limit gives no warning. Ignored words are named once each in order of
    // appearance, and they are not also reported as repeated across fields. Photo and Photos in
    // different fields do not count as a repetition.
    for (const auto& c : {
             Case{{thirty, "", ""}, {}},
             Case{{"", thirty + "abcd", std::string(101, 'k')},
                  {"Subtitle is 4 characters over the 30 limit.", "Keyword Field is 1 characters over the 100 limit."}},
             Case{{"", "", "photo, editor"},
                  {"Remove spaces around commas in the keyword field; they waste characters."}},
             Case{{"", "", "free,the,photo,the"},
                  {"The keyword field contains words Apple already matches or ignores: free, the."}},
             Case{{"Photo Editor", "", "photo,filter"}, {"Repeated across fields (only needed once): photo."}},
             Case{{"Photo App", "Photos app", "app"},
                  {"The keyword field contains words Apple already matches or ignores: app."}},
         }) {
        EXPECT_EQ(MetadataOptimizer::analyze(c.draft, {}).warnings, c.warnings)
            << c.draft.subtitle << c.draft.keywordField;
    }
    const auto counted = MetadataOptimizer::analyze({"Café\u0301", "", std::string(101, 'k')}, {});
    // Characters are counted as a reader sees them: the é and the extra combining accent are one.
    EXPECT_EQ(counted.characterCounts.at(F::title), 4);
    EXPECT_EQ(counted.characterCounts.at(F::keywords), 101);
    EXPECT_EQ(MetadataOptimizer::analyze({"Photo Editor", "", "photo,filter"}, {}).duplicateWords, Words{"photo"});
}

TEST(MetadataOptimizer, CoveringFields) {
    const MetadataDraft draft{"Photo Editor", "Filters & Effects", "collage,retouch"};
    const auto fields = MetadataOptimizer::coveringFields(
        draft, {candidate("photo editor"), candidate("photo filters"), candidate("photo collage"),
                candidate("photo filter"), candidate("!!!")});
    // A term is assigned to the furthest field it needs: photo is in the title, but collage is
    // only in the keyword field. Photo filter gets no entry because the draft has only Filters,
    // and a term without words gets none either.
    EXPECT_EQ(fields, (std::map<std::string, F>{
                          {"photo editor", F::title}, {"photo filters", F::subtitle}, {"photo collage", F::keywords}}));
}

TEST(MetadataOptimizer, Singular) {
    struct Case {
        std::string word, singular;
    };
    // Bus and glass also end in s but are left whole, as cutting them would produce words that do
    // not exist.
    for (const auto& c : {Case{"apps", "app"}, Case{"bus", "bus"}, Case{"glass", "glass"}, Case{"boxes", "boxe"},
                          Case{"cafés", "café"}}) {
        EXPECT_EQ(MetadataOptimizer::singular(c.word), c.singular);
    }
}

TEST(MetadataOptimizer, TitleCase) {
    // The and app keep their lower case, while best is capitalised.
    EXPECT_EQ(MetadataOptimizer::titleCase("the best photo app"), "the Best Photo app");
    // The first letter takes its full upper-case form, which turns ß into two letters and ǆ into
    // Ǆ, not the titlecase ǅ. Surplus spaces are removed.
    EXPECT_EQ(MetadataOptimizer::titleCase("  ßtraße  ǆungla "), "SStraße Ǆungla");
    EXPECT_EQ(MetadataOptimizer::composeTitle({"photo editor", "filters"}, ""), "Photo Editor & Filters");
    EXPECT_EQ(MetadataOptimizer::composeTitle({}, "Lumo"), "Lumo");
    EXPECT_EQ(MetadataOptimizer::composeTitle({"photo"}, "Lumo"), "Lumo: Photo");
}

TEST(MetadataOptimizer, GeneratesADraft) {
    // Values 30, 20, 10, 8, 5 and 4 in this order: popularity steps of 1.07 at equal difficulty.
    auto valued = [](std::string term, double value) {
        // This inverts the value formula with the 0.65 of an unknown difficulty. Popularity is a
        // whole number, so the values are approximate: 30 leads to popularity 57.
        return candidate(std::move(term),
                         static_cast<std::int64_t>(std::lround(std::log(value / 0.65) / std::log(1.07))));
    };
    const std::vector<MetadataCandidate> candidates{valued("photo editor", 30),  valued("photo filters", 20),
                                                    valued("collage maker", 10), valued("the best app", 8),
                                                    valued("picture frames", 5), valued("selfie", 4)};
    // The keyword order below needs this: the two words of picture frames share its value, and
    // selfie has to be worth more than either half to come first. Frames then precedes picture
    // because it is shorter.
    ASSERT_GT(candidates[5].value(), candidates[4].value() / 2);
    // The title has 28 of 30 characters and the subtitle 27, so nothing further fits and the last
    // two terms are split into keywords.
    EXPECT_EQ(MetadataOptimizer::generate(candidates, std::nullopt),
              (MetadataDraft{"Photo Editor & Photo Filters", "Collage Maker, the Best app", "selfie,frames,picture"}));

    EXPECT_EQ(MetadataOptimizer::generate({}, std::nullopt), MetadataDraft{});
    EXPECT_EQ(MetadataOptimizer::generate({}, " Lumo\t"), (MetadataDraft{"Lumo", "", ""}));
    // The term lumo is already contained in the title and is not added again.
    EXPECT_EQ(MetadataOptimizer::generate({candidate("lumo photo", 50), candidate("lumo", 40)}, "Lumo").title,
              "Lumo: Lumo Photo");
    const std::string longBrand(31, 'b');
    // A brand over the limit is kept whole and no phrase is appended to it.
    EXPECT_EQ(MetadataOptimizer::generate({candidate("photo", 50)}, longBrand).title, longBrand);
}

TEST(MetadataOptimizer, GenerationLimits) {
    const auto tooLong = MetadataOptimizer::generate(
        {candidate("extraordinarily long phrase words", 90), candidate("photo", 50), candidate("", 99)}, std::nullopt);
    // The most valuable phrase has 33 characters and cannot fit in the title, so the next one that
    // fits is used; the blank term is dropped despite its popularity.
    EXPECT_EQ(tooLong.title, "Photo");

    // The first three phrases take up the title and subtitle, so that frames and frame have to
    // compete in the keyword field.
    const auto plurals = MetadataOptimizer::generate(
        {candidate("alpha beta", 90), candidate("gamma delta", 89), candidate("epsilon zeta eta theta iota", 88),
         candidate("frames", 50), candidate("frame", 49)},
        std::nullopt);
    // "frame" is denser per character; "frames" then counts as the same word.
    EXPECT_EQ(plurals.keywordField, "frame");

    // Nine words of nine characters fill 89; an eleven-character word would pass 100, a later,
    // shorter one still fits.
    std::vector<MetadataCandidate> many{candidate("aaaa bbbb", 99), candidate("cccc dddd", 98),
                                        candidate("eeeeeeeeeeeee fffffffffffffff", 97)};
    // Popularity falls from 60 to 52 at equal length, so these words are placed in the order g to
    // o, ahead of the longer word with 51.
    for (int i = 0; i < 9; ++i) many.push_back(candidate(std::string(9, static_cast<char>('g' + i)), 60 - i));
    many.push_back(candidate(std::string(11, 'p'), 51));
    many.push_back(candidate("zz", 1));
    const auto draft = MetadataOptimizer::generate(many, std::nullopt);
    EXPECT_EQ(draft.subtitle, "Eeeeeeeeeeeee Fffffffffffffff");
    // Nine words and eight commas make 89. The eleven-character word would bring it to 101,
    // whereas a comma and zz end at 92.
    EXPECT_EQ(draft.keywordField.size(), 92u);
    EXPECT_TRUE(draft.keywordField.ends_with("ooooooooo,zz")) << draft.keywordField;
    // Ignored words are not used as keywords, even when nothing else is available.
    EXPECT_EQ(MetadataOptimizer::generate({candidate("the app", 90)}, std::nullopt).keywordField, "");
}
