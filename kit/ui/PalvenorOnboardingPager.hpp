#pragma once

#include "kit/ui/Hazelmere.hpp"

#include <array>
#include <cstdint>
#include <utility>

namespace palvenor {

// Where an onboarding stands: how many pages, which one shows, and which way the last change
// went. The page always lies within the count, which is at least 1.
struct PalvenorOnboardingPager {
    enum class Direction { forward, backward };
    enum class Key { leftArrow, rightArrow, returnKey, escape };
    static constexpr std::array<Key, 4> allKeys{Key::leftArrow, Key::rightArrow, Key::returnKey, Key::escape};
    enum class Action { back, next, finish, dismiss, none };

    std::int64_t pageCount = 1;
    std::int64_t page = 0;
    Direction direction = Direction::forward;

    PalvenorOnboardingPager() = default;
    PalvenorOnboardingPager(std::int64_t pageCount, std::int64_t page);

    static std::int64_t clampedPage(std::int64_t page, std::int64_t pageCount);

    bool isFirst() const { return page == 0; }
    bool isLast() const { return page == pageCount - 1; }
    bool canGoBack() const { return !isFirst(); }
    bool canAdvance() const { return !isLast(); }
    // The 1-based page number and the count, as the page indicator announces them.
    std::pair<std::int64_t, std::int64_t> position() const { return {page + 1, pageCount}; }

    // Each tells whether it moved; a move that cannot happen changes nothing.
    bool advance();
    bool back();
    // Clamps the target; a jump to the current page keeps the direction.
    void jump(std::int64_t target);

    Action action(Key key) const;
    // The same for callers that leave Return to a default button: nothing for Return, and
    // nothing at all while blocked.
    Action monitoredAction(Key key, bool blocked) const;

    bool operator==(const PalvenorOnboardingPager&) const = default;
};

// How a page change moves.
namespace PalvenorOnboardingMotion {

inline constexpr double slideDistance = 24;

// Where an incoming page slides in from: the right going forward, the left going back.
double insertionOffset(PalvenorOnboardingPager::Direction direction, bool reduceMotion);
HazelMotionCurve pageCurve(bool reduceMotion);

} // namespace PalvenorOnboardingMotion

} // namespace palvenor
