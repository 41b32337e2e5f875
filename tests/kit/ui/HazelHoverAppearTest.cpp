/*
 * Checks how widgets react to the pointer, how they appear and leave, and how the segmented
 * control moves its selection. The tests step the animation time themselves with advance, then
 * read the result from the widget's HazelEffect or from the control. The order of steps matters:
 * an event or a call starts a change, a short advance catches it midway and a long one lets it
 * come to rest.
 */
#include "kit/ui/HazelHoverAppear.hpp"

#include "kit/ui/HazelEffect.hpp"
#include "kit/ui/HazelSegmented.hpp"

#include "KitTestSupport.hpp"

#include <QAccessible>
#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace palvenor {
namespace {

using testing::sameColor;

TEST(HazelHover, ScalesAndFills) {
    // A lift of 1.05 comes back as 1.02, so larger lifts are capped, while 1.01 further down
    // passes unchanged. The scale stays 1 when the first flag is false, when the second is true,
    // and for an effect that just fills.
    EXPECT_DOUBLE_EQ(hoverEffectScale(HazelHoverEffect::lift(1.05), true, false), 1.02);
    EXPECT_DOUBLE_EQ(hoverEffectScale(HazelHoverEffect::lift(1.02), false, false), 1);
    EXPECT_DOUBLE_EQ(hoverEffectScale(HazelHoverEffect::lift(1.02), true, true), 1);
    EXPECT_DOUBLE_EQ(hoverEffectScale(HazelHoverEffect::fill(13), true, false), 1);
    EXPECT_DOUBLE_EQ(hoverEffectScale(HazelHoverEffect::liftAndFill(1.01, 8), true, false), 1.01);
    KitEnvironment environment;
    environment.increasedContrast = true;
    // Increased contrast gives a stronger fill than the usual black at 0.10: black at 0.16 in
    // light and white at 0.18 in dark.
    EXPECT_TRUE(sameColor(*hoverEffectFill(HazelHoverEffect::fill(13), environment), black(0.16)));
    environment.colorScheme = ColorScheme::dark;
    EXPECT_TRUE(sameColor(*hoverEffectFill(HazelHoverEffect::fill(13), environment), white(0.18)));
    // An effect that just lifts returns an empty optional. Having a fill also counts in
    // comparisons, so a lift and a lift with a fill of radius 0 differ although they scale alike.
    EXPECT_FALSE(hoverEffectFill(HazelHoverEffect::lift(1.02), environment));
    EXPECT_NE(HazelHoverEffect::lift(1.02), HazelHoverEffect::liftAndFill(1.02, 0));
}

TEST(HazelHover, LiftsWhileThePointerIsOverAndTracksEvenWhenDisabled) {
    QWidget card;
    HazelHoverModifier* hover = hazelHover(&card);
    testing::sendHover(&card, true);
    // One second is long enough for the hover animation to end, so the exact resting scale can be
    // compared.
    testing::advance(1);
    EXPECT_DOUBLE_EQ(HazelEffect::of(&card)->combined().scale, 1.02);
    testing::sendHover(&card, false);
    testing::advance(1);
    EXPECT_DOUBLE_EQ(HazelEffect::of(&card)->combined().scale, 1);

    // Disabling stops the effect but not the tracking: isHovering follows the pointer while
    // isActive stays false. That is why enabling it again, with the pointer still over the card,
    // lifts the card without a new enter event.
    hover->setEnabled(false);
    testing::sendHover(&card, true);
    testing::advance(1);
    EXPECT_TRUE(hover->isHovering());
    EXPECT_FALSE(hover->isActive());
    EXPECT_DOUBLE_EQ(HazelEffect::of(&card)->combined().scale, 1);
    hover->setEnabled(true);
    testing::advance(1);
    EXPECT_DOUBLE_EQ(HazelEffect::of(&card)->combined().scale, 1.02);
}

TEST(HazelHover, FillEffectDrawsBehindWithoutScaling) {
    QWidget segment;
    hazelHover(&segment, HazelHoverEffect::fill(13));
    testing::sendHover(&segment, true);
    testing::advance(1);
    EXPECT_DOUBLE_EQ(HazelEffect::of(&segment)->combined().scale, 1);
    const auto looks = HazelEffect::of(&segment)->looks();
    // The count is asserted before front is called, since front on an empty list is undefined.
    ASSERT_EQ(looks.size(), 1u);
    EXPECT_DOUBLE_EQ(looks.front().radius, 13);
    EXPECT_TRUE(sameColor(*looks.front().fill, black(0.10)));
}

TEST(HazelAppear, WaitsForItsDelayThenGrowsIntoPlace) {
    for (bool reduceMotion : {false, true}) {
        QWidget window;
        auto* card = new QWidget(&window);
        testing::setTestEnvironment(&window, false, false, reduceMotion);
        hazelAppear(card, 0.12);
        testing::render(&window);
        // The delay is 0.12 seconds. At 0.1 the card still waits, fully transparent and at its
        // starting scale; at 0.2 it is about 0.08 seconds into the animation and partly visible; a
        // second later it rests at 1. With reduced motion the scale is already 1 at the start, so
        // the card fades in without growing.
        testing::advance(0.1);
        HazelEffect::Transform transform = HazelEffect::of(card)->transform(HazelEffect::Channel::appear);
        EXPECT_DOUBLE_EQ(transform.opacity, 0);
        EXPECT_DOUBLE_EQ(transform.scale, reduceMotion ? 1 : 0.96);
        testing::advance(0.1);
        transform = HazelEffect::of(card)->transform(HazelEffect::Channel::appear);
        EXPECT_GT(transform.opacity, 0);
        testing::advance(1);
        transform = HazelEffect::of(card)->transform(HazelEffect::Channel::appear);
        EXPECT_DOUBLE_EQ(transform.opacity, 1);
        EXPECT_DOUBLE_EQ(transform.scale, 1);
        // The appearance plays once: hiding and showing the card again must leave it at full
        // opacity, not start from 0.
        card->hide();
        card->show();
        EXPECT_DOUBLE_EQ(HazelEffect::of(card)->transform(HazelEffect::Channel::appear).opacity, 1);
    }
}

TEST(HazelAppear, TransitionScalesAndHidesAfterRemoval) {
    EXPECT_EQ(HazelTransition::hazelAppear(false), (HazelTransition{0.96, 0.97}));
    EXPECT_EQ(HazelTransition::hazelAppear(true), (HazelTransition{1, 1}));
    QWidget window;
    auto* panel = new QWidget(&window);
    testing::render(&window);
    // The removal lasts 0.2 seconds. At 0.1 the panel is still visible and already smaller, and it
    // is hidden only after the animation, by 0.3. The panel is hidden and not deleted, so the same
    // widget can be inserted again below.
    removeWithTransition(panel, HazelTransition::hazelAppear(false), Animation::easeOut(0.2));
    testing::advance(0.1);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_LT(HazelEffect::of(panel)->combined().scale, 1);
    testing::advance(0.2);
    EXPECT_FALSE(panel->isVisible());
    insertWithTransition(panel, HazelTransition::hazelAppear(false), Animation::easeOut(0.2));
    // Insertion shows the panel at once, before any time has passed, because the animation needs a
    // visible widget.
    EXPECT_TRUE(panel->isVisible());
    testing::advance(0.3);
    EXPECT_DOUBLE_EQ(HazelEffect::of(panel)->combined().opacity, 1);
}

class SegmentedTest : public ::testing::Test {
protected:
    void SetUp() override {
        control_.setParent(&window_);
        window_.resize(300, 60);
        testing::render(&window_);
    }

    // The control is a member and also a child of the window, so the window must be declared
    // first. Members are destroyed in reverse order: the control goes first and leaves its parent,
    // where the other order would have the window delete a member.
    QWidget window_;
    HazelSegmented control_{QStringList{"Day", "Week", "Month"}};
};

TEST_F(SegmentedTest, ThreeSegmentsInAThirtyTwoPointTrack) {
    // The track's 32 is a segment's 26 plus 3 above and 3 below.
    EXPECT_EQ(control_.height(), 32);
    const auto segments = control_.segments();
    ASSERT_EQ(segments.size(), 3);
    EXPECT_EQ(segments[0]->text(), "Day");
    for (QAbstractButton* segment : segments) EXPECT_EQ(segment->height(), 26);
    // QRect's right is x + width - 1, hence the extra 1. A segment at 3 with a width of 80 has its
    // right at 82, and a neighbour at 85 gives 85 - 82 - 1 = 2.
    EXPECT_EQ(segments[1]->x() - segments[0]->geometry().right() - 1, 2);
    EXPECT_EQ(segments[0]->pos(), QPoint(3, 3));
    EXPECT_EQ(control_.selection().toString(), "Day");
    EXPECT_TRUE(segments[0]->isChecked());
}

TEST_F(SegmentedTest, ChoosingMovesThePillWithTheSelectionSpring) {
    QSignalSpy changed(&control_, &HazelSegmented::selectionChanged);
    const auto segments = control_.segments();
    // Day is chosen from the start, so clicking it must not signal a change.
    QTest::mouseClick(segments[0], Qt::LeftButton);
    EXPECT_EQ(changed.count(), 0);
    QTest::mouseClick(segments[1], Qt::LeftButton);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.front().front().toString(), "Week");
    EXPECT_EQ(control_.selection().toString(), "Week");
    // Soon after the click the pill lies strictly between the two segments, which shows that it
    // travels; after another second it matches the new segment exactly.
    testing::advance(0.05);
    const QRectF midway = control_.pillRect();
    EXPECT_GT(midway.x(), segments[0]->x());
    EXPECT_LT(midway.x(), segments[1]->x());
    testing::advance(1);
    EXPECT_EQ(control_.pillRect(), QRectF(segments[1]->geometry()));
    // The modifier is found as a child object of its segment. It is switched off for the chosen
    // segment, which sits under the pill, and stays on for the others.
    auto* hoverOfSelected = segments[1]->findChild<HazelHoverModifier*>();
    ASSERT_TRUE(hoverOfSelected);
    EXPECT_FALSE(hoverOfSelected->isEnabled());
    EXPECT_TRUE(segments[0]->findChild<HazelHoverModifier*>()->isEnabled());
}

// A screen reader's press or toggle of a segment is a click: the option is chosen, not just drawn
// as checked.
TEST_F(SegmentedTest, AnAccessibilityActionChoosesTheSegment) {
    QSignalSpy changed(&control_, &HazelSegmented::selectionChanged);
    const auto act = [&](int index, const QString& action) {
        QAccessibleInterface* segment = QAccessible::queryAccessibleInterface(control_.segments()[index]);
        // ASSERT leaves just this lambda, which must therefore return void; the test body goes on
        // after a failure here.
        ASSERT_TRUE(segment && segment->actionInterface());
        EXPECT_TRUE(segment->actionInterface()->actionNames().contains(action));
        segment->actionInterface()->doAction(action);
        // The click comes once the screen reader has its answer.
        QCoreApplication::processEvents();
    };
    // Reads the buttons' own state, apart from selection, so a segment drawn as checked without
    // being chosen would show up as a mismatch.
    const auto checked = [&] {
        QList<bool> states;
        for (const QAbstractButton* segment : control_.segments()) states.push_back(segment->isChecked());
        return states;
    };
    act(2, QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(control_.selection().toString(), "Month");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(checked(), (QList<bool>{false, false, true}));

    act(1, QAccessibleActionInterface::pressAction());
    EXPECT_EQ(control_.selection().toString(), "Week");
    EXPECT_EQ(changed.count(), 2);

    // The chosen segment stays chosen, as a click on it leaves it.
    act(1, QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(control_.selection().toString(), "Week");
    EXPECT_EQ(checked(), (QList<bool>{false, true, false}));
    EXPECT_EQ(changed.count(), 2);

    // On a disabled control the action must change neither the selection nor the checked state, so
    // Week stays in both.
    control_.setEnabled(false);
    QAccessibleInterface* disabled = QAccessible::queryAccessibleInterface(control_.segments()[0]);
    disabled->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QCoreApplication::processEvents();
    EXPECT_EQ(control_.selection().toString(), "Week");
    EXPECT_EQ(checked(), (QList<bool>{false, true, false}));
}

TEST_F(SegmentedTest, ReducedMotionCrossFadesThePill) {
    testing::setTestEnvironment(&window_, false, false, true);
    QTest::mouseClick(control_.segments()[2], Qt::LeftButton);
    // At the same 0.05 seconds where the spring is still on its way, the pill already has its
    // final place.
    testing::advance(0.05);
    EXPECT_EQ(control_.pillRect(), QRectF(control_.segments()[2]->geometry()));
}

} // namespace
} // namespace palvenor
