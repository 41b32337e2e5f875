/*
 * Pins down the type ramp from its numbers to the fonts built from them. The first tests compare
 * plain specs: ramp rows, name parsing, scaling, line spacing and the mapping from old sizes to
 * styles. The later ones resolve real fonts through QFontInfo and QFontMetricsF, so they depend on
 * the bundled families being available to Qt. The last test applies a style to a QLabel and reads
 * the font back.
 */
#include "kit/ui/PalvenorType.hpp"

#include "KitTestSupport.hpp"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>

#include <gtest/gtest.h>

#include <cmath>

namespace palvenor {
namespace {

using Style = PalvenorType::Style;

TEST(PalvenorType, RampRows) {
    struct Case {
        Style style;
        PalvenorTypeSpec spec;
    };
    using W = PalvenorFontWeight;
    using D = PalvenorFontDesign;
    // Each spec lists size, weight, design, line height, tracking and whether digits are tabular.
    // Of these rows, numeral alone has tabular digits.
    const Case cases[] = {
        {Style::display, {32, W::bold, D::standard, 38, -0.6, false}},
        {Style::title2, {17, W::semibold, D::standard, 22, -0.1, false}},
        {Style::headline, {13, W::semibold, D::standard, 18, 0, false}},
        {Style::caption, {10, W::medium, D::standard, 13, 0, false}},
        {Style::monoSmall, {11, W::regular, D::monospaced, 15, 0, false}},
        {Style::numeral, {22, W::semibold, D::standard, 26, -0.2, true}},
    };
    for (const Case& row : cases) EXPECT_EQ(PalvenorType::spec(row.style), row.spec) << qPrintable(rawValue(row.style));
    // Related styles differ in weight alone, so a change to the size or line height of footnote or
    // body has to reach caption or headline too.
    EXPECT_EQ(PalvenorType::caption, PalvenorType::footnote.withWeight(W::medium));
    EXPECT_EQ(PalvenorType::headline, PalvenorType::body.withWeight(W::semibold));
    // Equal specs must hash alike, or a spec used as a hash key would not be found again.
    EXPECT_EQ(qHash(PalvenorType::body), qHash(PalvenorType::spec(Style::body)));
    EXPECT_NE(PalvenorType::body, PalvenorType::body.tabular(true));
}

TEST(PalvenorType, ParsingAcceptsExactNamesOnly) {
    // Neither a weight between two steps nor an unlisted round hundred is snapped to a neighbour;
    // both come back empty.
    EXPECT_FALSE(fontWeightFromRaw(450));
    EXPECT_FALSE(fontWeightFromRaw(800));
    EXPECT_EQ(fontWeightFromRaw(600), PalvenorFontWeight::semibold);
    EXPECT_FALSE(fontDesignFromString("Rounded"));
    EXPECT_EQ(fontDesignFromString("rounded"), PalvenorFontDesign::rounded);
    EXPECT_FALSE(PalvenorType::styleFromString("Title"));
    EXPECT_EQ(PalvenorType::styleFromString("sectionLabel"), Style::sectionLabel);
}

TEST(PalvenorType, ScalingRoundsLineHeightsToHalfPoints) {
    EXPECT_EQ(PalvenorType::body.scaled(1), PalvenorType::body);
    // A factor of zero or less is ignored and the spec comes back unchanged, so no font ends up
    // with an empty or negative size.
    EXPECT_EQ(PalvenorType::body.scaled(0), PalvenorType::body);
    EXPECT_EQ(PalvenorType::body.scaled(-2), PalvenorType::body);
    const PalvenorTypeSpec body = PalvenorType::body.scaled(1.1);
    EXPECT_NEAR(body.size, 14.3, 1e-9);
    // Body's line height is 18: 18 × 1.1 = 19.8, which lands on the half-point step 20. The size
    // is not rounded: 13 × 1.1 = 14.3.
    EXPECT_DOUBLE_EQ(body.lineHeight, 20);
    EXPECT_DOUBLE_EQ(body.tracking, 0);
    const PalvenorTypeSpec display = PalvenorType::display.scaled(1.1);
    // 38 × 1.1 = 41.8 becomes 42, while tracking scales unrounded, from -0.6 to -0.66.
    EXPECT_DOUBLE_EQ(display.lineHeight, 42);
    EXPECT_NEAR(display.tracking, -0.66, 1e-9);
}

TEST(PalvenorType, LineSpacingIsNeverNegative) {
    // A natural height of 16 leaves a gap of 1, which puts mono's line height at 17; the 2.6
    // without a measured height then implies an estimate of 14.4.
    EXPECT_NEAR(PalvenorType::mono.lineSpacing(std::nullopt), 2.6, 1e-9);
    EXPECT_DOUBLE_EQ(PalvenorType::mono.lineSpacing(16.0), 1);
    PalvenorTypeSpec tight = PalvenorType::body;
    tight.lineHeight = 14;
    EXPECT_DOUBLE_EQ(tight.lineSpacing(std::nullopt), 0);
    // NaN compares false with everything, so a clamp with its operands in the wrong order would
    // let it through as the spacing.
    EXPECT_DOUBLE_EQ(tight.lineSpacing(std::nan("")), 0);
}

TEST(PalvenorType, NearestStyleForLegacySizes) {
    struct Case {
        double size;
        bool emphasised;
        Style style;
    };
    // 16.49 and 16.5 straddle the step from title3 to title2. At 14 the emphasis decides: plain
    // text becomes reading, emphasised text the semibold headline.
    for (const Case& row :
         {Case{14, false, Style::reading}, Case{14, true, Style::headline}, Case{10.75, false, Style::subheadline},
          Case{10.7, true, Style::caption}, Case{16.49, false, Style::title3}, Case{16.5, false, Style::title2},
          Case{29, false, Style::display}, Case{28.9, true, Style::largeTitle}}) {
        EXPECT_EQ(PalvenorType::nearestStyle(row.size, row.emphasised), row.style) << row.size;
    }
}

TEST(PalvenorType, FontsHaveTheSpecSizeAndWeight) {
    // 22 × 15/11 is exactly 30, so the pixel size can be compared without rounding. QFontInfo
    // reports the font that was matched, not the one requested, so a substituted family shows up
    // here.
    const QFont numeral = PalvenorType::numeral.font(15.0 / 11.0);
    EXPECT_EQ(QFontInfo(numeral).pixelSize(), 30);
    EXPECT_EQ(QFontInfo(numeral).weight(), int(QFont::DemiBold));
    EXPECT_EQ(QFontInfo(PalvenorType::body.font()).family(), "Inter");
    EXPECT_EQ(QFontInfo(PalvenorType::body.font()).pixelSize(), 13);
    EXPECT_TRUE(QFontInfo(PalvenorType::mono.font()).fixedPitch());
    // Twice the display style: tracking -0.6 becomes -1.2 and line height 38 becomes 76.
    const auto attributes = PalvenorType::display.attributes(2);
    EXPECT_DOUBLE_EQ(attributes.kern, -1.2);
    EXPECT_DOUBLE_EQ(attributes.paragraph.lineHeight(), 76);
    EXPECT_EQ(attributes.paragraph.lineHeightType(), int(QTextBlockFormat::FixedHeight));
    EXPECT_GE(PalvenorType::body.naturalLineHeight(), 13);
}

// The digits of a tabular style must be exactly as wide as one another, in every weight; the
// plain Inter digits are not, which is why the tabular family exists.
TEST(PalvenorType, TabularStylesHaveEqualWidthDigits) {
    for (PalvenorFontWeight weight : kFontWeights) {
        const QFontMetricsF metrics(PalvenorType::numeral.withWeight(weight).font());
        const double zero = metrics.horizontalAdvance(QLatin1Char('0'));
        for (char digit = '1'; digit <= '9'; ++digit) {
            EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QLatin1Char(digit)), zero) << digit << " " << int(weight);
        }
        // Whole strings are measured as well, since kerning between digits could upset columns
        // even when the single advances agree.
        EXPECT_DOUBLE_EQ(metrics.horizontalAdvance("1111"), metrics.horizontalAdvance("0000"));
        EXPECT_GT(metrics.horizontalAdvance("Ag"), 0);
    }
    // The counter-check: with tabular digits off, ones are narrower than zeros, so the equalities
    // above really come from the tabular family.
    const QFontMetricsF proportional(PalvenorType::numeral.tabular(false).font());
    EXPECT_LT(proportional.horizontalAdvance("1111"), proportional.horizontalAdvance("0000"));
}

TEST(PalvenorType, TypeModifierSetsFontAndTracking) {
    QLabel label("42");
    palvenorType(&label, Style::title, true);
    EXPECT_EQ(label.font().families().front(), "Palvenor Tabular Digits");
    EXPECT_DOUBLE_EQ(label.font().letterSpacing(), -0.25);
    EXPECT_EQ(label.font().letterSpacingType(), QFont::AbsoluteSpacing);
    // Passing false does not switch tabular digits off for a style whose spec already has them.
    palvenorType(&label, Style::numeral, false);
    EXPECT_EQ(label.font().families().front(), "Palvenor Tabular Digits");
}

} // namespace
} // namespace palvenor
