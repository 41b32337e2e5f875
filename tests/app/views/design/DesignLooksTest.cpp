// The design kit's pure look rules, table by table.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "app/design/AppIconStrip.hpp"
#include "app/design/Chip.hpp"
#include "app/design/DesignKit.hpp"
#include "app/design/MetricBar.hpp"
#include "app/design/RankBadge.hpp"
#include "app/design/StatTile.hpp"
#include "kit/ui/Hazelmere.hpp"

namespace kestravo {
namespace {

using namespace palvenor;

// The rows sit on both sides of each threshold. Medals end between 3 and 4, and the semibold
// weight ends between 10 and 11. An app with no position gets the hash glyph with an en dash, and
// it is the one case where the number itself turns tertiary.
TEST(RankBadge, LookOfEachKindOfPosition) {
    using Glyph = RankBadgeLook::Glyph;
    struct Case {
        std::optional<std::int64_t> position;
        Glyph glyph;
        SystemColor glyphColor;
        QString number;
        bool semibold;
        SystemColor numberColor;
        QString help;
    };
    const std::vector<Case> cases{
        {1, Glyph::medal, SystemColor::yellow, "1", true, SystemColor::label, "Ranks #1"},
        {2, Glyph::medal, SystemColor::gray, "2", true, SystemColor::label, "Ranks #2"},
        {3, Glyph::medal, SystemColor::orange, "3", true, SystemColor::label, "Ranks #3"},
        {4, Glyph::hash, SystemColor::tertiaryLabel, "4", true, SystemColor::label, "Ranks #4"},
        {10, Glyph::hash, SystemColor::tertiaryLabel, "10", true, SystemColor::label, "Ranks #10"},
        {11, Glyph::hash, SystemColor::tertiaryLabel, "11", false, SystemColor::label, "Ranks #11"},
        {std::nullopt, Glyph::hash, SystemColor::tertiaryLabel, QStringLiteral(u"\u2013"), false,
         SystemColor::tertiaryLabel, "Not in the top 200"},
    };
    for (const Case& c : cases) {
        const RankBadgeLook look = RankBadgeLook::of(c.position);
        // The expected number is streamed into each message that would otherwise print a bare enum
        // or bool, so a failure names its row.
        EXPECT_EQ(look.glyph, c.glyph) << c.number.toStdString();
        EXPECT_EQ(look.glyphColor, c.glyphColor) << c.number.toStdString();
        EXPECT_EQ(look.number, c.number);
        EXPECT_EQ(look.semibold, c.semibold) << c.number.toStdString();
        EXPECT_EQ(look.numberColor, c.numberColor) << c.number.toStdString();
        EXPECT_EQ(look.help, c.help);
    }
}

TEST(MetricBar, LengthIsTheShareOfTheWidthButNeverBelowThreePoints) {
    // On a width of 100 the value and the length in points coincide, so the clamps show directly:
    // 1 is lifted to 3 and 150 is cut to 100. NaN needs its own row because every ordering
    // comparison with it is false, so a plain range check can let it through.
    const std::vector<std::pair<double, double>> cases{
        {-5, 3}, {0, 3}, {1, 3}, {50, 50}, {100, 100}, {150, 100}, {std::numeric_limits<double>::quiet_NaN(), 3},
    };
    for (const auto& [value, length] : cases) EXPECT_DOUBLE_EQ(metricBarLength(value, 100), length) << value;
    // A second width shows that the value is a percentage and not a length: 50 on 200 points gives
    // 100.
    EXPECT_DOUBLE_EQ(metricBarLength(50, 200), 100);
}

TEST(AppIconStrip, AtMostFiveIconsAndAnOverflowOnlyForAKnownTotal) {
    struct Case {
        std::size_t apps;
        std::optional<std::int64_t> total;
        std::size_t shown;
        std::optional<std::int64_t> overflow;
    };
    // The overflow is the total less the icons shown, not less the apps given: 8 apps with a total
    // of 6 show 5 and leave 1. A result of zero or below becomes no overflow, as with 2 apps and a
    // total of 1, where the difference would be -1.
    const std::vector<Case> cases{
        {7, std::nullopt, 5, std::nullopt},
        {3, 12, 3, 9},
        {5, 5, 5, std::nullopt},
        {0, 4, 0, 4},
        {8, 6, 5, 1},
        {2, 1, 2, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto counts = AppIconStripCounts::of(c.apps, c.total);
        EXPECT_EQ(counts.shown, c.shown) << c.apps;
        EXPECT_EQ(counts.overflow, c.overflow) << c.apps;
    }
}

TEST(Chip, ASecondaryTintSitsOnTheNeutralFillOthersOnTheirOwnTint) {
    for (const bool dark : {false, true}) {
        for (const bool contrast : {false, true}) {
            KitEnvironment environment;
            environment.colorScheme = dark ? ColorScheme::dark : ColorScheme::light;
            environment.increasedContrast = contrast;
            // The tint is passed as a resolved colour, so it has to be resolved for the same
            // scheme as the environment.
            EXPECT_EQ(chipBackground(systemColor(SystemColor::secondary, dark), environment),
                      Hazelmere::fill(HazelFillRole::rest, dark, contrast));
            const QColor green = systemColor(SystemColor::green, dark);
            // Increased contrast strengthens the tint behind the text from 14% to 24% opacity.
            EXPECT_EQ(chipBackground(green, environment), withOpacity(green, contrast ? 0.24 : 0.14));
        }
    }
}

TEST(StatTile, TheValueShrinksToSeventyPercentAtMost) {
    FittedValue value(QStringLiteral("#14.6"), rampFont(PalvenorType::Style::title2, true),
                      Paint::system(SystemColor::label));
    // The natural width comes from the widget itself, so the factors below hold whichever font the
    // machine supplies.
    const double natural = value.sizeHint().width();
    EXPECT_DOUBLE_EQ(value.scaleFor(natural + 10), 1);
    // Text width need not follow the font size exactly, hence the tolerance. The floor in the next
    // check is a fixed value and is compared exactly: 30% of the width would need 0.3, but 0.7 is
    // returned.
    EXPECT_NEAR(value.scaleFor(natural * 0.8), 0.8, 0.02);
    EXPECT_DOUBLE_EQ(value.scaleFor(natural * 0.3), 0.7);
}

}
}
