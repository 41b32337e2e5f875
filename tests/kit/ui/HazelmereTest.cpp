/*
 * Pins the numbers behind the look: corner radii, colours, opacities, hairlines, shadows, spring
 * timings and effect scales. The tests pass plain flags for dark scheme, increased contrast or
 * reduced motion to Hazelmere functions and compare what comes back, so no widget is built and no
 * variables are shared between tests. Value structs are compared with their own equality, while
 * QColor results go through sameColor, which allows for 8-bit rounding.
 */
#include "kit/ui/Hazelmere.hpp"
#include "kit/ui/Motion.hpp"

#include "KitTestSupport.hpp"

#include <gtest/gtest.h>

namespace palvenor {
namespace {

using testing::sameColor;

// The inner radius is the outer one less the inset, but not below the third argument: 22 - 8 = 14
// stands, while 12 - 8 = 4 is raised to 6.
TEST(Hazelmere, ConcentricRadiusKeepsTheMinimum) {
    EXPECT_DOUBLE_EQ(Hazelmere::concentric(22, 8, 8), 14);
    EXPECT_DOUBLE_EQ(Hazelmere::concentric(12, 8, 6), 6);
}

TEST(Hazelmere, RgbaFromHex) {
    // The hex value splits into bytes 0x34 = 52, 0xC7 = 199 and 0x59 = 89. The comparison below is
    // exact, so hex() has to arrive at the same doubles as dividing these by 255.
    const HazelRGBA active = HazelRGBA::hex(0x34C759, 1);
    EXPECT_EQ(active, (HazelRGBA{52 / 255.0, 199 / 255.0, 89 / 255.0, 1}));
    EXPECT_TRUE(sameColor(active.color(), 0x34C759));
}

TEST(Hazelmere, PaletteColoursByScheme) {
    // This overload of sameColor defaults alpha to 1, so these checks also require the palette
    // colours to be opaque.
    EXPECT_TRUE(sameColor(Hazelmere::solidSurface(false), 0xF6F6F5));
    EXPECT_TRUE(sameColor(Hazelmere::solidSurface(true), 0x282827));
    EXPECT_TRUE(sameColor(Hazelmere::cardSurface(true), 0x2A2A29));
    EXPECT_TRUE(sameColor(Hazelmere::ink(false), 0x151515));
    EXPECT_TRUE(sameColor(Hazelmere::activeColor(true), 0x30D158));
}

TEST(Hazelmere, FillOpacityByRoleSchemeAndContrast) {
    struct Case {
        HazelFillRole role;
        bool dark;
        bool increased;
        double opacity;
    };
    for (const Case& row :
         {Case{HazelFillRole::rest, false, false, 0.068}, Case{HazelFillRole::rest, false, true, 0.128},
          Case{HazelFillRole::track, true, true, 0.13}, Case{HazelFillRole::hover, true, false, 0.12},
          Case{HazelFillRole::pressed, false, false, 0.14}, Case{HazelFillRole::pressed, true, true, 0.22}}) {
        EXPECT_NEAR(Hazelmere::fillOpacity(row.role, row.dark, row.increased), row.opacity, 1e-12);
    }
    // The scheme picks the base colour and the role its opacity: white at 0.12 on dark, black at
    // 0.10 on light for the same hover role.
    EXPECT_TRUE(sameColor(Hazelmere::fill(HazelFillRole::hover, true, false), white(0.12)));
    EXPECT_TRUE(sameColor(Hazelmere::fill(HazelFillRole::hover, false, false), black(0.10)));
}

TEST(Hazelmere, SurfaceKindRule) {
    // A true first argument wins over the other two. Without it, liquidGlass needs both remaining
    // flags, and if either is false the result falls back to material.
    EXPECT_EQ(Hazelmere::surfaceKind(true, true, true), HazelSurfaceKind::solid);
    EXPECT_EQ(Hazelmere::surfaceKind(false, true, true), HazelSurfaceKind::liquidGlass);
    EXPECT_EQ(Hazelmere::surfaceKind(false, true, false), HazelSurfaceKind::material);
    EXPECT_EQ(Hazelmere::surfaceKind(false, false, true), HazelSurfaceKind::material);
    // The constant is false here although the rule above still returned liquidGlass, so
    // surfaceKind goes by its arguments and is not vetoed by this flag.
    EXPECT_FALSE(Hazelmere::isLiquidGlassAvailable);
}

TEST(Hazelmere, Hairlines) {
    using K = HazelSurfaceKind;
    // Empty optionals mean that colour is absent, which differs from a transparent one when
    // hairlines are compared.
    EXPECT_EQ(Hazelmere::hairline(K::liquidGlass, false, false), (HazelHairline{0.5, std::nullopt, std::nullopt}));
    EXPECT_EQ(Hazelmere::hairline(K::material, false, false),
              (HazelHairline{0.5, HazelRGBA::white(0.6), HazelRGBA::black(0.05)}));
    EXPECT_EQ(Hazelmere::hairline(K::material, true, false),
              (HazelHairline{0.5, HazelRGBA::white(0.16), HazelRGBA::black(0.3)}));
    EXPECT_EQ(Hazelmere::hairline(K::solid, true, false), (HazelHairline{0.5, HazelRGBA::white(0.09), std::nullopt}));
    // Under increased contrast the surface kind stops mattering: all three give a line of width 1
    // instead of 0.5, with a single colour, black on light and white on dark.
    for (K kind : {K::liquidGlass, K::material, K::solid}) {
        EXPECT_EQ(Hazelmere::hairline(kind, false, true), (HazelHairline{1, std::nullopt, HazelRGBA::black(0.22)}));
        EXPECT_EQ(Hazelmere::hairline(kind, true, true), (HazelHairline{1, std::nullopt, HazelRGBA::white(0.28)}));
    }
}

TEST(Hazelmere, ShadowsByElevation) {
    // Flat elevation yields the shared none value even in the dark scheme, and isVisible() is what
    // tells it from a real shadow.
    EXPECT_EQ(Hazelmere::shadow(HazelElevation::flat, true), HazelShadow::none);
    EXPECT_FALSE(HazelShadow::none.isVisible());
    EXPECT_EQ(Hazelmere::shadow(HazelElevation::card, false), (HazelShadow{{0.06, 0.75, 0.5}, {0.08, 7, 4}}));
    EXPECT_EQ(Hazelmere::shadow(HazelElevation::panel, true), (HazelShadow{{0.2, 1, 1}, {0.35, 12, 8}}));
    EXPECT_EQ(Hazelmere::shadow(HazelElevation::floating, false), (HazelShadow{{0.04, 3, 2}, {0.12, 18, 12}}));
    EXPECT_TRUE(Hazelmere::shadow(HazelElevation::card, false).isVisible());
}

TEST(Hazelmere, SpringSettlingTimes) {
    struct Case {
        HazelSpring spring;
        double settles;
    };
    // Weak damping makes a spring ring on: response 0.5 with damping 0.1 needs 3.01 to settle,
    // about six times its response, while response 0.3 with damping 1.0 needs 0.41.
    for (const Case& row :
         {Case{Hazelmere::Motion::appear, 0.47}, Case{Hazelmere::Motion::selection, 0.35},
          Case{Hazelmere::Motion::pop, 0.43}, Case{{0.5, 0.1}, 3.01}, Case{{3.5, 0.5}, 3.5}, Case{{0.3, 1.0}, 0.41}}) {
        // The expected times are written to two decimals, so they can be off by 0.005; the
        // tolerance sits just above that.
        EXPECT_NEAR(row.spring.settleDuration(), row.settles, 0.006)
            << row.spring.response << " " << row.spring.dampingFraction;
    }
}

TEST(Hazelmere, MotionCurvesByRole) {
    using R = HazelMotionRole;
    EXPECT_EQ(Hazelmere::curve(R::appear, false), HazelMotionCurve(HazelSpring{0.4, 0.86}));
    EXPECT_EQ(Hazelmere::curve(R::dismiss, false), HazelMotionCurve(HazelEaseOut{0.2}));
    EXPECT_EQ(Hazelmere::curve(R::selection, false), HazelMotionCurve(HazelSpring{0.3, 0.85}));
    EXPECT_EQ(Hazelmere::curve(R::hover, false), HazelMotionCurve(HazelSpring{0.35, 0.75}));
    EXPECT_EQ(Hazelmere::curve(R::press, false), HazelMotionCurve(HazelEaseOut{0.12}));
    EXPECT_EQ(Hazelmere::curve(R::pop, false), HazelMotionCurve(HazelSpring{0.3, 0.7}));
    // Reduced motion replaces springs and ease-outs alike with one short ease for all of
    // kMotionRoles, so a role added to that list is covered here too.
    for (R role : kMotionRoles) EXPECT_EQ(Hazelmere::curve(role, true), HazelMotionCurve(HazelEaseInOut{0.15}));
    // Equality must look at the parameters and at the type of curve: the second pair shares the
    // duration 0.2 and differs only in its easing.
    EXPECT_NE(HazelMotionCurve(HazelSpring{0.3, 0.7}), HazelMotionCurve(HazelSpring{0.3, 0.85}));
    EXPECT_NE(HazelMotionCurve(HazelEaseOut{0.2}), HazelMotionCurve(HazelEaseInOut{0.2}));
    EXPECT_EQ(Hazelmere::animation(R::appear, true), Animation::easeInOut(0.15));
}

TEST(Hazelmere, EffectScales) {
    EXPECT_DOUBLE_EQ(Hazelmere::appearScale(false), 0.96);
    EXPECT_DOUBLE_EQ(Hazelmere::pressScale(false), 0.97);
    // The requested scale is clamped to the range 1.0 to 1.02: 1.05 comes down to 1.02, 0.9 comes
    // up to 1.0, and 1.01 passes unchanged.
    EXPECT_DOUBLE_EQ(Hazelmere::hoverScale(1.05, false), 1.02);
    EXPECT_DOUBLE_EQ(Hazelmere::hoverScale(0.9, false), 1.0);
    EXPECT_DOUBLE_EQ(Hazelmere::hoverScale(1.01, false), 1.01);
    for (double scale :
         {Hazelmere::appearScale(true), Hazelmere::pressScale(true), Hazelmere::hoverScale(1.02, true)}) {
        EXPECT_DOUBLE_EQ(scale, 1.0);
    }
}

} // namespace
} // namespace palvenor
