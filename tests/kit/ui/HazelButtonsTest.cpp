/*
 * Checks the capsule and icon buttons on two levels. The first tests call capsuleLook() and
 * iconLook() without a widget and compare the colours, border, scale and opacity that a style, a
 * button state and an environment lead to. The later ones build real buttons and check their size,
 * announced name, hover, clickable shape and painted pixels. Hover and press are animated on a
 * clock the tests move themselves, so a settled look has to be waited for with an advance.
 */
#include "kit/ui/HazelButtons.hpp"

#include "kit/ui/HazelEffect.hpp"

#include "KitTestSupport.hpp"
#include "kit/ui/Motion.hpp"
#include "kit/ui/PalvenorButton.hpp"
#include "kit/ui/PalvenorLinkButton.hpp"
#include "support/AssistiveTechnology.hpp"
#include "support/QtWarnings.hpp"

#include <QEnterEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace palvenor {
namespace {

using Prominence = HazelCapsuleButtonStyle::Prominence;
using Size = HazelCapsuleButtonStyle::Size;
using testing::environment;
using testing::sameColor;

TEST(HazelButtons, PrimaryCapsuleInvertsWithTheAppearance) {
    const auto primary = hazelCapsule();
    // The environment's flags are dark, increased contrast and reduced motion, in that order.
    const HazelButtonLook dark = capsuleLook(primary, {}, environment(true));
    EXPECT_TRUE(sameColor(dark.fill, 0xECECEA));
    EXPECT_TRUE(sameColor(dark.foreground, 0x151515));
    // The state's flags are hovering, pressed and enabled. Hover moves the fill toward the middle:
    // 0xEC falls to 0xDB here, and in the light appearance 0x15 rises to 0x26, 17 steps either
    // way.
    EXPECT_TRUE(sameColor(capsuleLook(primary, {true, false, true}, environment(true)).fill, 0xDBDBD9));
    const HazelButtonLook light = capsuleLook(primary, {}, environment(false));
    EXPECT_TRUE(sameColor(light.fill, 0x151515));
    EXPECT_TRUE(sameColor(light.foreground, 0xFFFFFF));
    EXPECT_TRUE(sameColor(capsuleLook(primary, {true, false, true}, environment(false)).fill, 0x262626));
    EXPECT_EQ(light.shadow, (HazelShadow{{0.12, 1.5, 1}, {0.10, 6, 5}}));
}

TEST(HazelButtons, AccentCapsuleTakesTheTint) {
    KitEnvironment env = environment(false);
    env.tint = colorFromHex(0x336699);
    const auto accent = hazelCapsule(Prominence::accent);
    EXPECT_TRUE(sameColor(capsuleLook(accent, {}, env).fill, 0x336699));
    // The hover colour is worked out from the tint itself, so it follows whatever tint is set.
    EXPECT_TRUE(
        sameColor(capsuleLook(accent, {true, false, true}, env).fill, brightened(colorFromHex(0x336699), 0.05)));
    EXPECT_TRUE(sameColor(capsuleLook(accent, {}, env).foreground, white(0.95)));
}

TEST(HazelButtons, OnlyTheSecondaryCapsuleGetsTheIncreasedContrastBorder) {
    for (Prominence prominence : {Prominence::primary, Prominence::accent}) {
        EXPECT_FALSE(capsuleLook(hazelCapsule(prominence), {}, environment(true, true)).border);
    }
    const HazelButtonLook secondary = capsuleLook(hazelCapsule(Prominence::secondary), {}, environment(true, true));
    // Has to stop the test when there is no border, because the next line dereferences it.
    ASSERT_TRUE(secondary.border);
    EXPECT_EQ(*secondary.border, (HazelHairline{1, HazelRGBA::white(0.28), std::nullopt}));
    // Compared with the shared palette and not with fixed numbers, so a change of the palette does
    // not break the test.
    EXPECT_TRUE(sameColor(secondary.fill, Hazelmere::fill(HazelFillRole::rest, true, true)));
    EXPECT_TRUE(
        sameColor(capsuleLook(hazelCapsule(Prominence::secondary), {false, true, true}, environment(false)).fill,
                  Hazelmere::fill(HazelFillRole::pressed, false, false)));
    EXPECT_TRUE(
        sameColor(capsuleLook(hazelCapsule(Prominence::secondary), {true, false, true}, environment(false)).foreground,
                  black(0.75)));
}

TEST(HazelButtons, PressDisabledAndReducedMotion) {
    struct Case {
        ButtonState state;
        bool reduceMotion;
        double capsuleScale, capsuleOpacity, iconScale, iconOpacity;
    };
    // A press shrinks both buttons to 0.97. With reduced motion neither shrinks, and the capsule
    // alone dims, to 0.8. The last row is pressed and disabled at once: disabled wins, and the
    // capsule stays at 0.45 instead of being dimmed again to 0.36.
    const Case cases[] = {
        {{false, true, true}, false, 0.97, 1, 0.97, 1},
        {{false, true, true}, true, 1, 0.8, 1, 1},
        {{false, false, false}, false, 1, 0.45, 1, 0.4},
        {{false, true, false}, true, 1, 0.45, 1, 0.4},
    };
    for (const Case& row : cases) {
        const auto env = environment(false, false, row.reduceMotion);
        const HazelButtonLook capsule = capsuleLook(hazelCapsule(), row.state, env);
        const HazelButtonLook icon = iconLook(hazelIcon(), row.state, env);
        EXPECT_DOUBLE_EQ(capsule.scale, row.capsuleScale);
        EXPECT_DOUBLE_EQ(capsule.opacity, row.capsuleOpacity);
        EXPECT_DOUBLE_EQ(icon.scale, row.iconScale);
        EXPECT_DOUBLE_EQ(icon.opacity, row.iconOpacity);
    }
    // The arguments are pressed and reduced motion. Reduced motion takes the place of the quick
    // ease of a press, and a release without it springs back.
    EXPECT_EQ(hazelPressAnimation(true, true), Animation::easeInOut(0.15));
    EXPECT_EQ(hazelPressAnimation(true, false), Animation::easeOut(0.12));
    EXPECT_EQ(hazelPressAnimation(false, false), Animation::spring({0.35, 0.75}));
}

TEST(HazelButtons, IconFillsAndForegrounds) {
    // A plain icon button has no fill at rest; the style's third argument gives it one, as in the
    // next check.
    EXPECT_EQ(iconLook(hazelIcon(), {}, environment(false)).fill.alphaF(), 0);
    EXPECT_TRUE(sameColor(iconLook(hazelIcon(28, 8, true), {}, environment(false)).fill,
                          Hazelmere::fill(HazelFillRole::rest, false, false)));
    EXPECT_TRUE(sameColor(iconLook(hazelIcon(), {true, false, true}, environment(true)).fill,
                          Hazelmere::fill(HazelFillRole::hover, true, false)));
    EXPECT_TRUE(sameColor(iconLook(hazelIcon(), {}, environment(false)).foreground, black(0.55)));
    // Increased contrast darkens the symbol from 0.55 to 0.75 black.
    EXPECT_TRUE(sameColor(iconLook(hazelIcon(), {}, environment(false, true)).foreground, black(0.75)));
    EXPECT_TRUE(sameColor(iconLook(hazelIcon(), {false, true, true}, environment(true)).foreground, white(0.88)));
}

TEST(HazelButtons, CapsuleKeepsItsHeightAndAnnouncesOnlyItsLabel) {
    HazelCapsuleButton plain("Drop", hazelCapsule(Prominence::secondary));
    // The third argument is a key sign drawn beside the label. It has to widen the button but stay
    // out of the announced name.
    HazelCapsuleButton keyed("Drop", hazelCapsule(Prominence::secondary, Size::regular, QStringLiteral(u"\u21a9")));
    // Sixty wide letters must not make the button taller: it keeps the 24 of the small size.
    HazelCapsuleButton longLabel(QString(60, QLatin1Char('W')), hazelCapsule(Prominence::primary, Size::small));
    EXPECT_EQ(plain.sizeHint().height(), 28);
    EXPECT_EQ(longLabel.sizeHint().height(), 24);
    EXPECT_EQ(HazelCapsuleButton("L", hazelCapsule(Prominence::primary, Size::large)).sizeHint().height(), 33);
    EXPECT_GT(keyed.sizeHint().width(), plain.sizeHint().width() + 6);
    EXPECT_EQ(kestravo::testing::announcedName(&keyed), "Drop");
}

// What a screen reader announces follows the label as it changes ("Cancel" becomes "Close",
// "Add" becomes "Add 2"), unless the button was given a name of its own.
TEST(HazelButtons, TheAnnouncedNameFollowsTheLabel) {
    HazelCapsuleButton capsule("Cancel");
    PalvenorButton button("Continue");
    PalvenorLinkButton link("Load history", QFont());
    // The label is changed through the base class, whose setText() is not virtual, so the name has
    // to follow without the button's own class seeing the call.
    for (QAbstractButton* each : std::initializer_list<QAbstractButton*>{&capsule, &button, &link}) {
        EXPECT_EQ(kestravo::testing::announcedName(each), each->text());
        each->setText(QStringLiteral("Close"));
        EXPECT_EQ(kestravo::testing::announcedName(each), QStringLiteral("Close"));
    }
    // From here on the name is set by hand, and a later change of the label must leave it alone.
    capsule.setAccessibleName(QStringLiteral("Dismiss the import"));
    capsule.setText(QStringLiteral("Done"));
    EXPECT_EQ(kestravo::testing::announcedName(&capsule), QStringLiteral("Dismiss the import"));
}

TEST(HazelButtons, DisabledButtonsIgnoreThePointer) {
    HazelCapsuleButton capsule("Disabled", hazelCapsule(Prominence::secondary));
    capsule.setEnabled(false);
    testing::sendHover(&capsule);
    EXPECT_FALSE(capsule.isHovering());
    // Read without advancing the clock: the disabled opacity is there at once.
    EXPECT_DOUBLE_EQ(HazelEffect::of(&capsule)->combined().opacity, 0.45);
    EXPECT_TRUE(sameColor(capsule.currentLook().fill, Hazelmere::fill(HazelFillRole::rest, false, false)));

    HazelIconButton icon("gearshape", "Settings");
    testing::sendHover(&icon);
    EXPECT_TRUE(icon.isHovering());
    // The hover fill fades in, so the clock has to pass the fade before the colour is compared.
    testing::advance(0.2);
    EXPECT_TRUE(sameColor(icon.currentLook().fill, Hazelmere::fill(HazelFillRole::hover, false, false)));
}

TEST(HazelButtons, IconButtonShapes) {
    HazelIconButton circle("plus", "Attach");
    HazelIconButton square("square.and.arrow.up", "Share", hazelIcon(28, 8, true));
    EXPECT_EQ(circle.size(), QSize(28, 28));
    EXPECT_EQ(square.size(), QSize(28, 28));
    EXPECT_EQ(circle.accessibleName(), "Attach");
    int clicks = 0;
    QObject::connect(&circle, &QAbstractButton::clicked, [&] { ++clicks; });
    QObject::connect(&square, &QAbstractButton::clicked, [&] { ++clicks; });
    testing::render(&circle);
    testing::render(&square);
    // The point (3, 3) is about 15.6 from the centre (14, 14) of the round button, outside its
    // radius of 14, so the click misses although it is within the widget's rectangle.
    QTest::mouseClick(&circle, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(clicks, 0);
    // In the square one the corner is rounded by 8 around (8, 8), and the same point is about 7.1
    // from there, so the click lands.
    QTest::mouseClick(&square, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(clicks, 1);
}

TEST(HazelButtons, PrimaryCapsuleRendersInItsFill) {
    HazelCapsuleButton button("Primary");
    testing::setTestEnvironment(&button, true);
    const QImage image = testing::render(&button);
    // Six pixels in at half height is inside the capsule and left of the label, so the pixel shows
    // the bare fill.
    EXPECT_TRUE(sameColor(image.pixelColor(6, button.height() / 2), 0xECECEA));
}

TEST(HazelButtons, ASpringThatOvershootsItsRestNeverMakesAColourOutOfRange) {
    // An icon button's fill fades from none: released, its spring swings past none before it settles.
    HazelIconButton icon("gearshape", "Settings");
    HazelCapsuleButton capsule("Press", hazelCapsule(Prominence::secondary));
    for (KitButton* button : std::initializer_list<KitButton*>{&icon, &capsule}) {
        testing::setTestEnvironment(button, false);
        // Made inside the loop, so that each button answers for its own warnings.
        kestravo::testing::QtWarnings warnings;
        QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
        // Half a second lets the press animation of 0.12 seconds finish, so the release starts
        // from a settled press.
        MotionClock::instance().advance(0.5);
        QTest::mouseRelease(button, Qt::LeftButton, {}, button->rect().center());
        // One second in sixty steps, painted at each: the spring is past its rest for a few frames
        // only, and a single look at the end would miss them.
        for (int frame = 0; frame < 60; ++frame) {
            MotionClock::instance().advance(1.0 / 60);
            testing::render(button);
        }
        // QColor reports a component out of range as a warning and not as an error, so the
        // messages are what shows it.
        const QStringList outOfRange = warnings.containing(QStringLiteral("out of range"));
        EXPECT_TRUE(outOfRange.isEmpty()) << outOfRange.size() << " times: " << outOfRange.value(0).toStdString();
    }
}

} // namespace
} // namespace palvenor
