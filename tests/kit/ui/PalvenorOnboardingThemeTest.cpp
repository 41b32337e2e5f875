/*
 * Checks the default onboarding theme and how a changed one is handed down a widget tree. Colours
 * are paints resolved against an environment, so one theme object gives different colours for
 * light, dark and tinted surroundings. The second test changes a copy and sets it on a window, and
 * neither step may alter the defaults.
 */
#include "kit/ui/PalvenorOnboardingTheme.hpp"

#include "KitTestSupport.hpp"

#include <QWidget>

#include <gtest/gtest.h>

namespace palvenor {
namespace {

using testing::sameColor;

TEST(PalvenorOnboardingTheme, DefaultsFollowTheAppearanceAndTheAccent) {
    QWidget window;
    const PalvenorOnboardingTheme& theme = KitEnvironment::of(&window).onboardingTheme();
    EXPECT_DOUBLE_EQ(theme.iconTileRadius, 8);
    EXPECT_DOUBLE_EQ(theme.cardRadius, 10);
    EXPECT_DOUBLE_EQ(theme.hairline, 1);
    EXPECT_FALSE(theme.background || theme.icon || theme.iconTile || theme.separator || theme.currentDot);
    for (bool dark : {false, true}) {
        // A new environment for each appearance, so the tint set at the end of the first round
        // does not reach the second.
        KitEnvironment environment;
        environment.colorScheme = dark ? ColorScheme::dark : ColorScheme::light;
        EXPECT_TRUE(
            sameColor(theme.cardFill.resolve(environment), withOpacity(systemColor(SystemColor::primary, dark), 0.04)));
        EXPECT_TRUE(sameColor(theme.cardBorder.resolve(environment),
                              withOpacity(systemColor(SystemColor::primary, dark), 0.1)));
        EXPECT_TRUE(sameColor(theme.otherDot.resolve(environment),
                              withOpacity(systemColor(SystemColor::secondary, dark), 0.35)));
        EXPECT_TRUE(sameColor(theme.tipIcon.resolve(environment), systemColor(SystemColor::yellow, dark)));
        EXPECT_TRUE(sameColor(theme.accent.resolve(environment), systemColor(SystemColor::controlAccent, dark)));
        // The accent is looked up when resolved: a tint takes the place of the system accent
        // without the theme being touched.
        environment.tint = QColor(Qt::magenta);
        EXPECT_TRUE(sameColor(theme.accent.resolve(environment), QColor(Qt::magenta)));
    }
    QWidget button;
    // The default style hands back the very button it was given, primary or not.
    EXPECT_EQ(theme.styleButton(&button, true), &button);
    EXPECT_EQ(theme.styleButton(&button, false), &button);
}

TEST(PalvenorOnboardingTheme, CopiesAreIndependentAndCanBeSetForASubtree) {
    PalvenorOnboardingTheme first = PalvenorOnboardingTheme::system();
    const PalvenorOnboardingTheme second = PalvenorOnboardingTheme::system();
    first.cardRadius = 20;
    first.accent = Paint::fixed(Qt::green);
    EXPECT_DOUBLE_EQ(second.cardRadius, 10);

    QWidget window;
    auto* child = new QWidget(&window);
    setPalvenorOnboardingTheme(&window, first);
    // The child has no theme of its own and finds the one set on its parent window.
    const PalvenorOnboardingTheme& set = KitEnvironment::of(child).onboardingTheme();
    EXPECT_DOUBLE_EQ(set.cardRadius, 20);
    EXPECT_TRUE(sameColor(set.accent.resolve(KitEnvironment::of(child)), QColor(Qt::green)));
    // An environment tied to no widget still has the default radius of 10, so setting 20 above
    // stayed within that window.
    EXPECT_DOUBLE_EQ(KitEnvironment().onboardingTheme().cardRadius, 10);
}

} // namespace
} // namespace palvenor
