/*
 * Checks the texts that describe a rankings refresh: the count, the note beside it, the help text
 * and the relative time the help text embeds. All of them are computed from plain values, and the
 * current time and language are passed in, so results do not depend on the real clock. A
 * RefreshProgress is written with its total first and its done count second.
 */
#include "app/shell/RefreshStatusText.hpp"

#include <gtest/gtest.h>

#include "app/format/RelativeTime.hpp"
#include "models/DayKey.hpp"

namespace kestravo {
namespace {

TEST(RefreshStatusTextTest, TheCountNeverShowsLessDoneThanTotal) {
    EXPECT_EQ(refreshCountText({0, 0, 0, std::nullopt, true}), "0/0");
    EXPECT_EQ(refreshCountText({10, 3, 0, std::nullopt, true}), "3/10");
    // Five done against a stated total of two reads "5/5": the total shown is raised to the done
    // count.
    EXPECT_EQ(refreshCountText({2, 5, 0, std::nullopt, true}), "5/5");
}

// The count is never replaced; what holds rankings back is said beside it.
TEST(RefreshStatusTextTest, TheCountStaysAndTheNoteSaysOfflineOrHowManyWaitToRetry) {
    // Total and done stay at 122 and 3, so each case must give the same count whatever the flags
    // say.
    const auto value = [](bool running, std::int64_t retrying, bool offline) {
        RefreshProgress progress{122, 3, 0, std::nullopt, running};
        progress.retrying = retrying;
        progress.offline = offline;
        return progress;
    };
    // (progress, note)
    const std::vector<std::pair<RefreshProgress, std::string>> cases{
        {value(true, 0, false), ""},
        {value(true, 0, true), "Offline"},
        {value(false, 0, true), "Offline"},
        {value(false, 2, true), "Offline"},
        {value(false, 2, false), "2 keywords waiting to retry"},
        {value(false, 1, false), "1 keyword waiting to retry"},
        {value(false, 0, false), ""},
    };
    for (const auto& [progress, note] : cases) {
        EXPECT_EQ(refreshCountText(progress), "3/122");
        // The cases share this line, so the streamed flags tell which one failed.
        EXPECT_EQ(refreshNoteText(progress), note) << progress.isRunning << progress.offline << progress.retrying;
    }
}

TEST(RefreshStatusTextTest, HelpSaysWhatIsHappeningAndWhenRankingsWereUpdated) {
    const Date now = *DayKey::date("2025-03-10") + std::chrono::hours(12);
    const RefreshProgress idle;
    // A running refresh wins over a known last update: the time passed here is left out of the
    // text.
    EXPECT_EQ(refreshHelpText({1, 0, 0, std::nullopt, true}, now, now, "en"), "Updating rankings\u2026");
    EXPECT_EQ(refreshHelpText(idle, std::nullopt, now, "en"), "Refresh rankings now (Ctrl+R, hold Alt to force)");
    EXPECT_EQ(refreshHelpText(idle, now - std::chrono::minutes(5), now, "en"),
              "Updated 5 minutes ago. Refresh now (Ctrl+R, hold Alt to force)");
}

TEST(RelativeTimeTest, TheLargestUnitThatFitsInItsNamedForm) {
    const Date now = *DayKey::date("2025-03-10") + std::chrono::hours(12);
    const std::vector<std::pair<Date, std::string>> cases{
        {now, "now"},
        {now - std::chrono::seconds(30), "30 seconds ago"},
        {now - std::chrono::minutes(1), "1 minute ago"},
        {now - std::chrono::hours(3), "3 hours ago"},
        {now - std::chrono::hours(30), "yesterday"},
        {now - std::chrono::days(3), "3 days ago"},
        {now - std::chrono::days(8), "last week"},
        {now - std::chrono::days(400), "last year"},
        {now + std::chrono::hours(2), "in 2 hours"},
    };
    // Units are counted whole: 30 hours hold one day and read "yesterday", 8 days hold one week,
    // 400 days one year.
    for (const auto& [then, text] : cases) EXPECT_EQ(relativeTimeText(then, now, "en"), text);
}

}
}
