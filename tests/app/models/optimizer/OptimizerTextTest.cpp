/*
 * Checks the wording and colours of the optimizer screen as plain functions of their input:
 * character counts, the share of keyword value, coverage lines and the candidates' header. The
 * cases sit on both sides of each threshold.
 */
#include "app/optimizer/OptimizerText.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kestravo {
namespace {

using OptimizerText::Tone;

TEST(OptimizerText, CountsTurnOrangeNearTheLimitAndRedBeyondIt) {
    // The warning begins two characters below the limit: 27 of 30 is calm, 28 and the full 30 are
    // orange, 31 is red. The distance is the same for a limit of 100, where 98 is the first
    // orange.
    const std::tuple<std::int64_t, std::int64_t, Tone> cases[] = {
        {27, 30, Tone::secondary},  {28, 30, Tone::orange},  {30, 30, Tone::orange}, {31, 30, Tone::red},
        {97, 100, Tone::secondary}, {98, 100, Tone::orange}, {101, 100, Tone::red},  {0, 30, Tone::secondary}};
    for (const auto& [count, limit, tone] : cases) EXPECT_EQ(OptimizerText::countTone(count, limit), tone) << count;
    EXPECT_EQ(OptimizerText::countText(27, 30), "27/30");
}

TEST(OptimizerText, TheShareIsRoundedWhileItsToneFollowsTheShareItself) {
    // 0.799 reads "80%" but is orange, because the tone compares the unrounded share and green
    // begins at 0.8. In the same way 0.499 reads "50%" and is red. Not-a-number is shown as zero.
    const std::tuple<double, const char*, Tone> cases[] = {
        {0.799, "80% of keyword value", Tone::orange},
        {0.8, "80% of keyword value", Tone::green},
        {0.645, "65% of keyword value", Tone::orange},
        {0.499, "50% of keyword value", Tone::red},
        {0.0, "0% of keyword value", Tone::red},
        {1.0, "100% of keyword value", Tone::green},
        {std::numeric_limits<double>::quiet_NaN(), "0% of keyword value", Tone::red}};
    for (const auto& [share, text, tone] : cases) {
        EXPECT_EQ(OptimizerText::shareText(share), text) << share;
        EXPECT_EQ(OptimizerText::shareTone(share), tone) << share;
    }
}

TEST(OptimizerText, CoverageLines) {
    PhraseCoverage missed{"photo editor", 50, 20, false, false, {}, {"photo", "editor"}};
    EXPECT_EQ(OptimizerText::missingWords(missed), "missing: photo, editor");
    EXPECT_EQ(OptimizerText::coverageDescription(missed), "photo editor, missing: photo, editor");
    PhraseCoverage covered{"photo", 50, 20, true, true, {MetadataField::keywords, MetadataField::title}, {}};
    // The fields are passed with the keyword field first, yet the line names Title first.
    EXPECT_EQ(OptimizerText::coverageDescription(covered), "photo, exact phrase, covered by Title, Keyword Field");
    // The market splits into country and platform: "gb" gives the flag and the name, "~ipad" the
    // store.
    EXPECT_EQ(OptimizerText::candidatesHeader("gb~ipad"),
              "Tracked keywords in \U0001F1EC\U0001F1E7 United Kingdom \u00b7 iPad App Store, most valuable first. "
              "Untick to leave one out.");
}

}
}
