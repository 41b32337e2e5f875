/*
 * Pins the accent presets, the neutral flat palette, the shadow and two motion springs to exact
 * values. An accent is a pair of tones, and the tests show that tints and gradients are both built
 * from the dark one. Colours are compared through sameColor, while accents, shadows and animations
 * use their own equality.
 */
#include "kit/ui/PalvenorAccent.hpp"

#include "KitTestSupport.hpp"

#include <gtest/gtest.h>

namespace palvenor {
namespace {

using testing::sameColor;

TEST(PalvenorAccent, Presets) {
    struct Case {
        const PalvenorAccent& accent;
        std::uint32_t light;
        std::uint32_t dark;
    };
    const Case cases[] = {
        {PalvenorAccent::pink(), 0xFF86B8, 0xE62E72},   {PalvenorAccent::violet(), 0x9384FF, 0x5636E6},
        {PalvenorAccent::teal(), 0x45E3D3, 0x0B92AE},   {PalvenorAccent::blue(), 0x6FC3FF, 0x2457E6},
        {PalvenorAccent::orange(), 0xFFB547, 0xFF6417}, {PalvenorAccent::green(), 0x8AE36E, 0x17A653},
        {PalvenorAccent::red(), 0xFF6B6B, 0xD81E5B},    {PalvenorAccent::purple(), 0xD77BFF, 0x8F25DB}};
    for (const Case& row : cases) {
        // Light and dark name the two tones of an accent, not the colour schemes: the tints below
        // use the dark tone whatever flags are passed.
        EXPECT_TRUE(sameColor(row.accent.light, row.light));
        EXPECT_TRUE(sameColor(row.accent.dark, row.dark));
    }
    // Equality covers both tones, so a different light tone alone makes two accents unequal.
    EXPECT_NE(PalvenorAccent::teal(), (PalvenorAccent{colorFromHex(0x000000), PalvenorAccent::teal().dark}));
    EXPECT_EQ(PalvenorAccent::teal(), (PalvenorAccent{colorFromHex(0x45E3D3), colorFromHex(0x0B92AE)}));
}

TEST(PalvenorAccent, TintAndGradient) {
    const PalvenorAccent& violet = PalvenorAccent::violet();
    // The flags alter only the alpha: from 0.12 the first raises it to 0.25, the second to 0.2,
    // and both together to 0.35.
    EXPECT_TRUE(sameColor(violet.tint(false, false), 0x5636E6, 0.12));
    EXPECT_TRUE(sameColor(violet.tint(true, false), 0x5636E6, 0.25));
    EXPECT_TRUE(sameColor(violet.tint(false, true), 0x5636E6, 0.2));
    EXPECT_TRUE(sameColor(violet.tint(true, true), 0x5636E6, 0.35));
    const QLinearGradient gradient = violet.gradient(QRectF(0, 0, 10, 10));
    ASSERT_EQ(gradient.stops().size(), 2);
    // Both stops carry the same colour, so the gradient paints as a flat fill.
    for (const auto& stop : gradient.stops()) EXPECT_TRUE(sameColor(stop.second, 0x5636E6));
}

TEST(PalvenorAccent, FlatPalette) {
    EXPECT_TRUE(sameColor(PalvenorFlat::card(false), 0xFFFFFF));
    EXPECT_TRUE(sameColor(PalvenorFlat::card(true), 0x27272A));
    EXPECT_TRUE(sameColor(PalvenorFlat::group(false), 0xF4F4F5));
    // The second flag picks the stronger tone, which palvenorButtonLook uses for a hovered quiet
    // button.
    EXPECT_TRUE(sameColor(PalvenorFlat::quiet(true, false), 0x3F3F46));
    EXPECT_TRUE(sameColor(PalvenorFlat::quiet(true, true), 0x52525B));
    EXPECT_TRUE(sameColor(PalvenorFlat::quiet(false, true), 0xE4E4E7));
    EXPECT_TRUE(sameColor(PalvenorFlat::hairline(false, false), black(0.07)));
    EXPECT_TRUE(sameColor(PalvenorFlat::hairline(true, true), white(0.3)));
    EXPECT_TRUE(sameColor(PalvenorFlat::hairlineHover(false, false), black(0.12)));
    EXPECT_TRUE(sameColor(PalvenorFlat::hairlineHover(true, true), white(0.45)));
    // The second argument switches the shadow on. The first changes just the leading number of
    // each layer, 0.04 to 0.2 and 0.09 to 0.35, and cannot make a shadow visible by itself.
    EXPECT_EQ(palvenorShadow(false, true), (HazelShadow{{0.04, 2, 1}, {0.09, 32, 12}}));
    EXPECT_EQ(palvenorShadow(true, true), (HazelShadow{{0.2, 2, 1}, {0.35, 32, 12}}));
    EXPECT_FALSE(palvenorShadow(true, false).isVisible());
    EXPECT_EQ(PalvenorMotion::snappy, Animation::spring({0.28, 0.72}));
    EXPECT_EQ(PalvenorMotion::bouncy, Animation::spring({0.5, 0.58}));
}

} // namespace
} // namespace palvenor
