/*
 * Moves a page number within its count and remembers the direction of the last move, which the
 * motion functions turn into a sliding offset. The key mapping only names an action and changes
 * nothing, so the caller has to carry it out.
 */
#include "kit/ui/PalvenorOnboardingPager.hpp"

#include <algorithm>

namespace palvenor {

// The parameters hide the members here, so clampedPage gets the raw count and raises it itself: a
// count of 0 with page 5 gives 1 and 0.
PalvenorOnboardingPager::PalvenorOnboardingPager(std::int64_t pageCount, std::int64_t page)
    : pageCount(std::max<std::int64_t>(pageCount, 1)), page(clampedPage(page, pageCount)) {}

std::int64_t PalvenorOnboardingPager::clampedPage(std::int64_t page, std::int64_t pageCount) {
    return std::min(std::max<std::int64_t>(page, 0), std::max<std::int64_t>(pageCount, 1) - 1);
}

bool PalvenorOnboardingPager::advance() {
    if (isLast()) return false;
    ++page;
    direction = Direction::forward;
    return true;
}

bool PalvenorOnboardingPager::back() {
    if (isFirst()) return false;
    --page;
    direction = Direction::backward;
    return true;
}

void PalvenorOnboardingPager::jump(std::int64_t target) {
    const std::int64_t clamped = clampedPage(target, pageCount);
    // Compared after clamping: on page 2 of a count of 3, a jump to 9 is no move and keeps the
    // direction.
    if (clamped == page) return;
    direction = clamped < page ? Direction::backward : Direction::forward;
    page = clamped;
}

PalvenorOnboardingPager::Action PalvenorOnboardingPager::action(Key key) const {
    switch (key) {
        case Key::leftArrow: return isFirst() ? Action::none : Action::back;
        case Key::rightArrow: return isLast() ? Action::none : Action::next;
        // Return is the one key that finishes; the right arrow stops at the last page, so holding
        // it down cannot end the onboarding.
        case Key::returnKey: return isLast() ? Action::finish : Action::next;
        case Key::escape: return Action::dismiss;
    }
    return Action::none;
}

PalvenorOnboardingPager::Action PalvenorOnboardingPager::monitoredAction(Key key, bool blocked) const {
    if (blocked || key == Key::returnKey) return Action::none;
    return action(key);
}

namespace PalvenorOnboardingMotion {

double insertionOffset(PalvenorOnboardingPager::Direction direction, bool reduceMotion) {
    // The page then starts where it ends, whatever the direction.
    if (reduceMotion) return 0;
    return direction == PalvenorOnboardingPager::Direction::forward ? slideDistance : -slideDistance;
}

HazelMotionCurve pageCurve(bool reduceMotion) {
    if (reduceMotion) return HazelEaseInOut{Hazelmere::Motion::reducedDuration};
    return HazelSpring{0.3, 0.85};
}

} // namespace PalvenorOnboardingMotion

} // namespace palvenor
