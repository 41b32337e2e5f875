/*
 * Checks the paging rules as plain values, with no widget involved: how a page is kept in range,
 * what a move does at either end, which action a key stands for, and how a page change moves.
 * Pagers are compared whole, and the direction of the last move is part of that comparison.
 * Expectations within one test build on the moves before them, so their order matters.
 */
#include "kit/ui/PalvenorOnboardingPager.hpp"

#include <gtest/gtest.h>

namespace palvenor {
namespace {

using Pager = PalvenorOnboardingPager;
using Action = Pager::Action;
using Direction = Pager::Direction;
using Key = Pager::Key;

// A count below one is raised to one and the page is pulled into 0 to count - 1: Pager(0, 5)
// equals Pager(1, 0), and page 9 of 3 becomes 2. The position counts from one, so page 1 of 3
// reads as 2 of 3.
TEST(PalvenorOnboardingPager, ConstructionClamps) {
    const Pager empty(0, 5);
    EXPECT_EQ(empty, Pager(1, 0));
    EXPECT_EQ(empty.direction, Direction::forward);
    EXPECT_EQ(Pager(3, -4).page, 0);
    EXPECT_EQ(Pager(3, 9).page, 2);
    EXPECT_EQ(Pager::clampedPage(7, -2), 0);
    EXPECT_EQ(Pager(3, 1).position(), std::make_pair(std::int64_t(2), std::int64_t(3)));
}

TEST(PalvenorOnboardingPager, MovesStopAtTheEnds) {
    Pager pager(3, 0);
    EXPECT_FALSE(pager.back());
    // A refused move leaves the whole value alone, its direction included.
    EXPECT_EQ(pager, Pager(3, 0));
    EXPECT_TRUE(pager.advance());
    EXPECT_TRUE(pager.advance());
    EXPECT_TRUE(pager.isLast());
    EXPECT_FALSE(pager.advance());
    EXPECT_EQ(pager.page, 2);
    EXPECT_EQ(pager.direction, Direction::forward);
    EXPECT_TRUE(pager.back());
    EXPECT_EQ(pager.direction, Direction::backward);

    // A jump is clamped and takes its direction from where it lands: from page 1, 99 becomes 2 and
    // runs forward. After back() the pager stands on page 1 facing backward, and a jump to 1
    // changes nothing.
    pager.jump(99);
    EXPECT_EQ(pager.page, 2);
    EXPECT_EQ(pager.direction, Direction::forward);
    pager.back();
    pager.jump(1);
    EXPECT_EQ(pager.direction, Direction::backward) << "a jump to the current page keeps the direction";
    pager.jump(-3);
    EXPECT_EQ(pager.page, 0);

    Pager other(3, 0);
    other.direction = Direction::backward;
    EXPECT_NE(other, Pager(3, 0));
}

// Left needs a page before and Right a page after, while Return goes on until the last page and
// finishes there. A single page is first and last at once, so both its arrows do nothing.
TEST(PalvenorOnboardingPager, KeyTable) {
    struct Case {
        Pager pager;
        Action left, right, enter, escape;
    };
    const Case cases[] = {
        {Pager(3, 0), Action::none, Action::next, Action::next, Action::dismiss},
        {Pager(3, 1), Action::back, Action::next, Action::next, Action::dismiss},
        {Pager(3, 2), Action::back, Action::none, Action::finish, Action::dismiss},
        {Pager(1, 0), Action::none, Action::none, Action::finish, Action::dismiss},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(row.pager.action(Key::leftArrow), row.left) << row.pager.page;
        EXPECT_EQ(row.pager.action(Key::rightArrow), row.right) << row.pager.page;
        EXPECT_EQ(row.pager.action(Key::returnKey), row.enter) << row.pager.page;
        EXPECT_EQ(row.pager.action(Key::escape), row.escape) << row.pager.page;
        for (Key key : Pager::allKeys) {
            // A true second argument silences the monitored keys altogether. With false they match
            // the table, except Return, which has no monitored action.
            EXPECT_EQ(row.pager.monitoredAction(key, true), Action::none);
            EXPECT_EQ(row.pager.monitoredAction(key, false),
                      key == Key::returnKey ? Action::none : row.pager.action(key));
        }
    }
}

// A new page starts 24 to the side it comes from, negative when going backward. The flag set to
// true removes the offset and replaces the spring with a 0.15 ease.
TEST(PalvenorOnboardingPager, Motion) {
    EXPECT_DOUBLE_EQ(PalvenorOnboardingMotion::insertionOffset(Direction::forward, false), 24);
    EXPECT_DOUBLE_EQ(PalvenorOnboardingMotion::insertionOffset(Direction::backward, false), -24);
    EXPECT_DOUBLE_EQ(PalvenorOnboardingMotion::insertionOffset(Direction::backward, true), 0);
    EXPECT_EQ(PalvenorOnboardingMotion::pageCurve(true), HazelMotionCurve(HazelEaseInOut{0.15}));
    EXPECT_EQ(PalvenorOnboardingMotion::pageCurve(false), HazelMotionCurve(HazelSpring{0.3, 0.85}));
}

} // namespace
} // namespace palvenor
