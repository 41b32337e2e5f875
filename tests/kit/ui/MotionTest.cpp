/*
 * Checks the easing curves and the clock that plays them, with time moved by hand. The clock is
 * one shared instance, put in manual mode by the test environment, so delayed and animated work
 * progresses when a test calls advance. Work is tied to a local QObject, whose destruction cancels
 * it.
 */
#include "kit/ui/Motion.hpp"

#include "KitTestSupport.hpp"

#include <QObject>

#include <gtest/gtest.h>

#include <vector>

namespace palvenor {
namespace {

TEST(Motion, CurvesStartAtZeroAndComeToRestAtOne) {
    for (const Animation& animation : {Animation::spring({0.4, 0.86}), Animation::spring({0.3, 1.0}),
                                       Animation::easeOut(0.2), Animation::easeInOut(0.15)}) {
        EXPECT_NEAR(animation.progress(0), 0, 1e-9);
        EXPECT_DOUBLE_EQ(animation.progress(animation.duration()), 1);
        EXPECT_GT(animation.progress(animation.duration() / 2), 0.3);
    }
    // An under-damped spring passes its target on the way.
    EXPECT_GT(Animation::spring({0.5, 0.3}).progress(0.25), 1.0);
    EXPECT_NEAR(Animation::easeInOut(1).progress(0.5), 0.5, 1e-6);
}

TEST(Motion, ManualClockRunsDelayedStepsOnlyWhenAdvanced) {
    QObject owner;
    std::vector<double> seen;
    bool done = false;
    MotionClock::instance().start(
        &owner, Animation::easeInOut(0.1).delayed(0.2), [&](double progress) { seen.push_back(progress); },
        [&] { done = true; });
    // 0.19 is still inside the delay of 0.2. The next step reaches 0.24, part way through the
    // curve, and the last reaches 0.34, past its end at 0.3, where progress lands exactly on 1.
    MotionClock::instance().advance(0.19);
    EXPECT_TRUE(seen.empty());
    MotionClock::instance().advance(0.05);
    ASSERT_FALSE(seen.empty());
    EXPECT_FALSE(done);
    MotionClock::instance().advance(0.1);
    EXPECT_TRUE(done);
    EXPECT_DOUBLE_EQ(seen.back(), 1);
}

TEST(Motion, AnimationsEndWithTheirOwner) {
    bool ran = false;
    {
        QObject owner;
        MotionClock::instance().after(&owner, 0.1, [&] { ran = true; });
    }
    // The call was due at 0.1, but its owner has already left scope.
    MotionClock::instance().advance(0.2);
    EXPECT_FALSE(ran);
}

TEST(Motion, AnimatedValueRetargetsFromWhereItIs) {
    QObject owner;
    int changes = 0;
    AnimatedValue value(&owner, 0, [&] { ++changes; });
    value.animateTo(1, Animation::easeInOut(0.2));
    MotionClock::instance().advance(0.1);
    const double midway = value.value();
    EXPECT_GT(midway, 0.2);
    EXPECT_LT(midway, 0.8);
    // Without an animation the value jumps at once and the run in progress is dropped.
    value.animateTo(0, std::nullopt);
    EXPECT_DOUBLE_EQ(value.value(), 0);
    EXPECT_FALSE(value.isAnimating());
    EXPECT_GT(changes, 2);
}

} // namespace
} // namespace palvenor
