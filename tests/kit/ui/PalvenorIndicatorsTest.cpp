/*
 * Checks the small animated views: the pulsing dot, the check mark, the rolling number and the
 * staggered appearance of rows. The tests move time on by set amounts and read the animated values
 * in between, so those amounts are chosen around the delays. Reduced motion is set on the window
 * before the view is made, and the view must then show its settled state without animating.
 */
#include "kit/ui/PalvenorIndicators.hpp"

#include "kit/ui/HazelEffect.hpp"

#include "KitTestSupport.hpp"

#include <gtest/gtest.h>

namespace palvenor {
namespace {

TEST(PalvenorPulseDot, PulsesUnlessMotionIsReduced) {
    for (bool reduceMotion : {false, true}) {
        QWidget window;
        testing::setTestEnvironment(&window, false, false, reduceMotion);
        auto* dot = new PalvenorPulseDot(Qt::green, 8, &window);
        EXPECT_EQ(dot->size(), QSize(16, 16));
        testing::render(&window);
        testing::advance(0.7);
        EXPECT_EQ(dot->isPulsing(), !reduceMotion);
        if (reduceMotion) {
            // 0.5 and 0.9 are the halo's resting values. Reduced motion keeps them exactly, while
            // a pulse has made the halo larger and fainter by 0.7 seconds.
            EXPECT_DOUBLE_EQ(dot->haloScale(), 0.5);
            EXPECT_DOUBLE_EQ(dot->haloOpacity(), 0.9);
        } else {
            EXPECT_GT(dot->haloScale(), 0.5);
            EXPECT_LT(dot->haloOpacity(), 0.9);
        }
    }
}

TEST(PalvenorCheckPop, EachChangeHidesItOwnMark1point2SecondsLater) {
    PalvenorCheckPop pop(0, Qt::green);
    // The trigger value given at construction is no change, so nothing shows yet.
    EXPECT_DOUBLE_EQ(pop.opacity(), 0);
    pop.setTrigger(1);
    testing::advance(1.0);
    EXPECT_TRUE(pop.isShown());
    EXPECT_DOUBLE_EQ(pop.opacity(), 1);
    pop.setTrigger(2);
    // The second change comes at 1.0 seconds and the first one's hiding is due at 1.2. At 1.21 the
    // mark is gone although the second change is only 0.21 seconds old, and the second hiding at
    // 2.2 finds it hidden already.
    testing::advance(0.21);
    EXPECT_FALSE(pop.isShown());
    testing::advance(1.0);
    EXPECT_FALSE(pop.isShown());
    EXPECT_DOUBLE_EQ(pop.opacity(), 0);
}

TEST(PalvenorCheckPop, ReducedMotionShowsAndHidesAtOnce) {
    QWidget window;
    testing::setTestEnvironment(&window, false, false, true);
    auto* pop = new PalvenorCheckPop(0, Qt::green, &window);
    pop->setTrigger(5);
    EXPECT_DOUBLE_EQ(pop->opacity(), 1);
    testing::advance(1.21);
    EXPECT_DOUBLE_EQ(pop->opacity(), 0);
}

TEST(PalvenorRollingNumber, RollsOnlyForNewValues) {
    PalvenorRollingNumber number(3, [](double value) { return QString::number(value); });
    // A new format changes the text of the same value and must not start a roll.
    number.setFormat([](double value) { return QStringLiteral("%1 apps").arg(value); });
    EXPECT_FALSE(number.isRolling());
    EXPECT_EQ(number.text(), "3 apps");
    number.setValue(4);
    EXPECT_TRUE(number.isRolling());
    testing::advance(1);
    EXPECT_FALSE(number.isRolling());
    EXPECT_EQ(number.text(), "4 apps");
    EXPECT_EQ(number.font().families().front(), "Palvenor Tabular Digits");
}

TEST(PalvenorAppear, StaggersByIndexUpToTwelve) {
    // Each index adds 0.04 seconds up to 12, which gives 0.48. Index 40 gets 0.48 too, not 1.6.
    for (auto [index, delay] : {std::pair{0, 0.0}, {1, 0.04}, {2, 0.08}, {12, 0.48}, {40, 0.48}}) {
        EXPECT_NEAR(PalvenorAppearModifier::delayFor(index), delay, 1e-12) << index;
    }
    QWidget window;
    auto* row = new QWidget(&window);
    palvenorAppear(row, 2);
    testing::render(&window);
    // Index 2 waits 0.08 seconds, so at 0.07 the row is still invisible and 10 points low.
    testing::advance(0.07);
    HazelEffect::Transform transform = HazelEffect::of(row)->transform(HazelEffect::Channel::appear);
    EXPECT_DOUBLE_EQ(transform.opacity, 0);
    EXPECT_DOUBLE_EQ(transform.dy, 10);
    testing::advance(1);
    transform = HazelEffect::of(row)->transform(HazelEffect::Channel::appear);
    EXPECT_DOUBLE_EQ(transform.opacity, 1);
    EXPECT_NEAR(transform.dy, 0, 1e-9);
}

TEST(PalvenorAppear, ReducedMotionShowsAtOnce) {
    QWidget window;
    testing::setTestEnvironment(&window, false, false, true);
    auto* row = new QWidget(&window);
    palvenorAppear(row, 5);
    // Index 5 would normally wait 0.2 seconds; here no time passes before the row is checked.
    const HazelEffect::Transform transform = HazelEffect::of(row)->transform(HazelEffect::Channel::appear);
    EXPECT_DOUBLE_EQ(transform.opacity, 1);
    EXPECT_DOUBLE_EQ(transform.dy, 0);
}

TEST(PalvenorIndicators, ShimmerAndGlowDrawNothing) {
    QWidget view;
    EXPECT_EQ(palvenorShimmer(&view), &view);
    EXPECT_FALSE(view.graphicsEffect());
    PalvenorGlowBackground glow;
    EXPECT_TRUE(glow.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_FALSE(glow.autoFillBackground());
}

} // namespace
} // namespace palvenor
