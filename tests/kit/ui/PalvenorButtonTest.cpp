/*
 * Checks how a button's kind, state and environment turn into a look: fill, border, shadow,
 * opacity and scale. palvenorButtonLook computes that without a button, so most tests compare its
 * fields directly, and the last one paints a real button to show that the accent reaches the
 * pixels. The state triple is read in the order hovered, pressed, enabled.
 */
#include "kit/ui/PalvenorButton.hpp"

#include "KitTestSupport.hpp"

#include <QWidget>

#include <gtest/gtest.h>

namespace palvenor {
namespace {

using Kind = PalvenorButtonStyle::Kind;
using testing::environment;
using testing::sameColor;

// The ASSERT lines guard the optionals before they are dereferenced. They need a function
// returning void, and a failure leaves only this helper, so the calling test carries on.
void expectBorder(const HazelButtonLook& look, double width, const QColor& color) {
    ASSERT_TRUE(look.border);
    EXPECT_DOUBLE_EQ(look.border->width, width);
    ASSERT_TRUE(look.border->inner);
    EXPECT_TRUE(sameColor(look.border->inner->color(), color));
    EXPECT_FALSE(look.border->outer);
}

TEST(PalvenorButton, ProminentButtonsPaintTheAccentsDarkTone) {
    EXPECT_TRUE(sameColor(palvenorButtonLook(Kind::prominent, {}, environment(false)).fill, 0x5636E6));
    QWidget window;
    auto* child = new QWidget(&window);
    // The accent is set on the window but the environment is read from its child, which proves
    // that it is inherited.
    palvenorAccent(&window, PalvenorAccent::teal());
    const KitEnvironment teal = KitEnvironment::of(child);
    EXPECT_TRUE(sameColor(palvenorButtonLook(Kind::prominent, {}, teal).fill, 0x0B92AE));
    EXPECT_TRUE(sameColor(*teal.tint, 0x0B92AE));
    const HazelButtonLook hovered = palvenorButtonLook(Kind::prominent, {true, false, true}, teal);
    // Hovering mixes a tenth of white into the dark tone.
    EXPECT_TRUE(sameColor(hovered.fill, mix(colorFromHex(0x0B92AE), white(1), 0.1)));
    EXPECT_EQ(hovered.shadow, palvenorShadow(false, true));
    EXPECT_FALSE(hovered.border);
}

TEST(PalvenorButton, QuietButtonsAndDisabledState) {
    EXPECT_TRUE(sameColor(palvenorButtonLook(Kind::quiet, {}, environment(true)).fill, 0x3F3F46));
    EXPECT_TRUE(sameColor(palvenorButtonLook(Kind::quiet, {true, false, true}, environment(true)).fill, 0x52525B));
    // Hovered but not enabled: the fill stays at the resting 0x3F3F46 instead of 0x52525B, and the
    // opacity drops to 0.45.
    const HazelButtonLook disabled = palvenorButtonLook(Kind::quiet, {true, false, false}, environment(true));
    EXPECT_TRUE(sameColor(disabled.fill, 0x3F3F46));
    EXPECT_DOUBLE_EQ(disabled.opacity, 0.45);
    EXPECT_FALSE(palvenorButtonLook(Kind::prominent, {false, false, false}, environment(true)).shadow.isVisible());
    EXPECT_FALSE(palvenorButtonLook(Kind::quiet, {}, environment(true)).shadow.isVisible());
    expectBorder(palvenorButtonLook(Kind::quiet, {}, environment(false)), 0.5, black(0.07));
}

TEST(PalvenorButton, IncreasedContrastAndReducedMotion) {
    // With increased contrast the hovered fill stays at the plain accent, without the white mixed
    // in, and a border of width 1 appears.
    const HazelButtonLook light = palvenorButtonLook(Kind::prominent, {true, false, true}, environment(false, true));
    expectBorder(light, 1, black(0.25));
    EXPECT_TRUE(sameColor(light.fill, 0x5636E6));
    expectBorder(palvenorButtonLook(Kind::prominent, {}, environment(true, true)), 1, white(0.3));
    EXPECT_DOUBLE_EQ(palvenorButtonLook(Kind::quiet, {false, true, true}, environment(false)).scale, 0.97);
    // The third environment flag is reduced motion, which cancels the shrink to 0.97 on a press.
    EXPECT_DOUBLE_EQ(palvenorButtonLook(Kind::quiet, {false, true, true}, environment(false, false, true)).scale, 1);
}

TEST(PalvenorButton, RendersInTheAccent) {
    PalvenorButton button("Save");
    palvenorAccent(&button, PalvenorAccent::green());
    const QImage image = testing::render(&button);
    EXPECT_EQ(button.sizeHint().height() > 20, true);
    // Sampled near the left edge at mid-height, to hit the fill and not the label.
    EXPECT_TRUE(sameColor(image.pixelColor(5, button.height() / 2), 0x17A653));
}

} // namespace
} // namespace palvenor
