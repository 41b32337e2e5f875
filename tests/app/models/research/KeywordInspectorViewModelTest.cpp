/*
 * Exercises the keyword inspector model, whose load() reads the details of one app, keyword and
 * market as a chain of steps and announces them part by part. The fixture stores two keywords with
 * different data, so values left over from an earlier selection can be told from new ones. Tests
 * load through loaded(), which waits for isLoading to drop, or call load() directly to see what
 * changes at once. Cutting the history to a range and deciding what note to save are static
 * functions, tested without the fixture; saving notes runs as background jobs.
 */
#include "app/research/KeywordInspectorViewModel.hpp"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <latch>
#include <thread>

#include "app/format/RelativeTime.hpp"
#include "support/ResearchWorld.hpp"

namespace kestravo {
namespace {

using testing::waitUntil;

// App 1 tracks "photo editor" in us and us~ipad; app 2 tracks "camera" in us.
class KeywordInspectorViewModelTest : public testing::ResearchWorld {
protected:
    // The us~ipad market is tracked but gets no ranks, which is why its history is expected to be
    // empty. The tracking calls come first because they return the keyword ids that the other rows
    // need.
    KeywordInspectorViewModelTest() {
        addApp(1, "Snap");
        addApp(2, "Lens");
        photo = track(1, "photo editor");
        track(1, "photo editor", "us~ipad");
        camera = track(2, "camera");
        rank(1, photo, "us", dayBefore(today(), 2), 12);
        // A day without a rank is still a point in the history, so the photo keyword has three
        // points.
        rank(1, photo, "us", dayBefore(today(), 1), std::nullopt);
        rank(1, photo, "us", today(), 9);
        older = score(photo, "us", dayBefore(today(), 1), 40, 30);
        newest = score(photo, "us", today(), 42, 45);
        photoInsight = insight(1, photo, "us", 64);
        photoRead = read(photo, "photo editor", "us", {5, 1, 6});
        // Stored under the bare country, with no platform suffix; an iPad market has to find it
        // through its country part.
        appleWeek("us", "2025-10-26");
        rank(2, camera, "us", today(), 3);
        score(camera, "us", today(), 70, 80);
        // App 2 leads this read, which is how the superseding test recognises the camera's
        // competitors.
        read(camera, "camera", "us", {2, 7});
    }

    // Needs load() to set isLoading before it returns, or the wait would pass before anything was
    // read.
    void loaded(std::optional<AppID> app, std::optional<std::int64_t> keyword, const std::string& market) {
        model.load(app, keyword, market);
        ASSERT_TRUE(waitUntil([&] { return !model.isLoading(); }));
    }

    std::int64_t photo = 0, camera = 0;
    KeywordScore older, newest;
    AppKeywordInsight photoInsight;
    std::optional<RankedSearch> photoRead;
    // Shares the harness clock, so advancing that clock changes what the model takes as now.
    KeywordInspectorViewModel model{container, jobs, harness.clock};
};

// Drops the ranks and keeps the order, so comparisons cover which days are present and how they
// are sorted.
std::vector<std::string> days(const std::vector<RankPoint>& points) {
    std::vector<std::string> result;
    for (const auto& point : points) result.push_back(point.day);
    return result;
}

// The order matters beyond display: when a step fails, the parts before it are already replaced
// and those after it are not. loading appears twice, once for the start and once for the end.
TEST_F(KeywordInspectorViewModelTest, LoadsEveryPartStepByStepInOrder) {
    std::vector<std::string> order;
    // Held as member pointers so that one loop can connect them and each signal logs its own name
    // into a shared list.
    const std::pair<const char*, void (KeywordInspectorViewModel::*)()> parts[] = {
        {"term", &KeywordInspectorViewModel::termChanged},
        {"history", &KeywordInspectorViewModel::historyChanged},
        {"latestScore", &KeywordInspectorViewModel::latestScoreChanged},
        {"scoreHistory", &KeywordInspectorViewModel::scoreHistoryChanged},
        {"appleWeek", &KeywordInspectorViewModel::appleActiveWeekChanged},
        {"insight", &KeywordInspectorViewModel::insightChanged},
        {"highlight", &KeywordInspectorViewModel::highlightAppIdChanged},
        {"competitors", &KeywordInspectorViewModel::competitorsChanged},
        {"lastUpdate", &KeywordInspectorViewModel::lastUpdateChanged},
        {"loading", &KeywordInspectorViewModel::loadingChanged},
    };
    for (const auto& [name, signal] : parts) {
        QObject::connect(&model, signal, &model, [&order, name] { order.push_back(name); });
    }
    loaded(AppID{1}, photo, "us");
    EXPECT_EQ(order, (std::vector<std::string>{"loading", "term", "history", "latestScore", "scoreHistory", "appleWeek",
                                               "insight", "highlight", "competitors", "lastUpdate", "loading"}));
    EXPECT_EQ(model.term(), "photo editor");
    EXPECT_EQ(days(model.history()), (std::vector{dayBefore(today(), 2), dayBefore(today(), 1), today()}));
    EXPECT_EQ(model.latestScore(), newest);
    EXPECT_EQ(model.scoreHistory(), (std::vector{older, newest}));
    EXPECT_EQ(model.appleActiveWeek(), DayKey::date("2025-10-26"));
    EXPECT_EQ(model.insight(), photoInsight);
    EXPECT_EQ(model.highlightAppId(), AppID{1});
    EXPECT_EQ(model.competitors(), photoRead->competitors());
    // Comes from the same stored read as the competitors, so the two belong together.
    EXPECT_EQ(model.lastUpdate(), photoRead->fetchedAt());
    EXPECT_FALSE(model.errorMessage());
}

TEST_F(KeywordInspectorViewModelTest, ASelectionWithoutKeywordOrAppClearsWithoutReading) {
    loaded(AppID{1}, photo, "us");
    for (const auto& [app, keyword] : std::vector<std::pair<std::optional<AppID>, std::optional<std::int64_t>>>{
             {AppID{1}, std::nullopt}, {std::nullopt, photo}}) {
        // There is no wait after this call: the checks below hold only if the clearing happens
        // inside load().
        model.load(app, keyword, "us");
        // Cleared at once: nothing is read.
        EXPECT_FALSE(model.term());
        EXPECT_TRUE(model.history().empty());
        EXPECT_TRUE(model.competitors().empty());
        EXPECT_FALSE(model.latestScore());
        EXPECT_TRUE(model.scoreHistory().empty());
        EXPECT_FALSE(model.highlightAppId());
        EXPECT_FALSE(model.lastUpdate());
        EXPECT_FALSE(model.isLoading());
        // Kept from the last load.
        EXPECT_EQ(model.insight(), photoInsight);
        EXPECT_EQ(model.appleActiveWeek(), DayKey::date("2025-10-26"));
        // Fills the model again for the next pair; otherwise its checks would pass on values that
        // were already empty.
        loaded(AppID{1}, photo, "us");
    }
}

TEST_F(KeywordInspectorViewModelTest, TheUpdatedTextCountsFromTheModelsClock) {
    loaded(AppID{1}, photo, "us");
    // Moved after the load and with no new load following, so the text must be worked out when it
    // is asked for and not stored while loading.
    harness.clock->advance(3 * 3600);
    EXPECT_EQ(model.updatedText(), "Updated " + relativeTimeText(photoRead->fetchedAt(), harness.clock->now()));
    // 999 is a keyword id without a stored read, so there is no time to count from and no text.
    loaded(AppID{1}, 999, "us");
    EXPECT_FALSE(model.updatedText());
}

TEST_F(KeywordInspectorViewModelTest, AnUnknownKeywordOrAMissingReadIsNoFailure) {
    loaded(AppID{1}, 999, "us");
    EXPECT_FALSE(model.term());
    EXPECT_TRUE(model.history().empty());
    EXPECT_FALSE(model.latestScore());
    EXPECT_TRUE(model.competitors().empty());
    EXPECT_FALSE(model.lastUpdate());
    EXPECT_FALSE(model.insight());
    // The highlight comes from the selected app and needs no stored row, so it is set even for an
    // unknown keyword.
    EXPECT_EQ(model.highlightAppId(), AppID{1});
    EXPECT_FALSE(model.errorMessage());
}

// Two lookups with different keys: the history uses the full market key and finds nothing for
// us~ipad, while the week uses the country and finds the us row. The Mac market gets no week
// although its country has one.
TEST_F(KeywordInspectorViewModelTest, TheAppleWeekIsTheCountrysForIpadAndNoneForMac) {
    loaded(AppID{1}, photo, "us~ipad");
    EXPECT_EQ(model.appleActiveWeek(), DayKey::date("2025-10-26"));
    EXPECT_TRUE(model.history().empty());
    loaded(AppID{1}, photo, "us~mac");
    EXPECT_FALSE(model.appleActiveWeek());
}

TEST_F(KeywordInspectorViewModelTest, FailingWeekAndInsightReadsGiveNoneWithoutAMessage) {
    loaded(AppID{1}, photo, "us");
    // The load before this filled the week and the insight, so the next one must clear them when
    // their reads fail, not keep the old values.
    breakTable("appleSyncState");
    breakTable("appKeywordInsight");
    loaded(AppID{1}, photo, "us");
    EXPECT_FALSE(model.appleActiveWeek());
    EXPECT_FALSE(model.insight());
    EXPECT_EQ(model.highlightAppId(), AppID{1});
    // Competitors are read after both failing steps, so seeing them shows that the load carried
    // on.
    EXPECT_EQ(model.competitors(), photoRead->competitors());
    EXPECT_FALSE(model.errorMessage());
}

// Unlike the week and the insight, a failure here ends the chain. The camera is loaded first so
// that parts the second load never reached still show recognisable values.
TEST_F(KeywordInspectorViewModelTest, AFailingScoreHistoryStopsTheLoadWithAMessage) {
    loaded(AppID{2}, camera, "us");
    // Copies, taken before the next load can touch the model's own lists.
    const auto cameraCompetitors = model.competitors();
    const auto cameraScores = model.scoreHistory();
    // An older score of the photo keyword that cannot be read: its newest still can.
    db.write([&](sql::Connection& c) {
        // Only yesterday's row is damaged. The latest score reads today's row and succeeds, while
        // the score history has to read both and fails.
        c.execute("UPDATE keywordScore SET difficultySubScores = 'not json' WHERE keywordId = ? AND day = ?",
                  {photo, older.day});
    });
    loaded(AppID{1}, photo, "us");
    ASSERT_TRUE(model.errorMessage());
    EXPECT_TRUE(model.errorMessage()->starts_with("Could not load keyword details: ")) << *model.errorMessage();
    EXPECT_EQ(model.term(), "photo editor");
    EXPECT_EQ(model.history().size(), 3u);
    EXPECT_EQ(model.latestScore(), newest);
    // The steps after the failure never ran: the camera's values stay.
    EXPECT_EQ(model.scoreHistory(), cameraScores);
    EXPECT_EQ(model.competitors(), cameraCompetitors);
    EXPECT_EQ(model.highlightAppId(), AppID{2});
    // The next load starts without the message.
    model.load(AppID{2}, camera, "us");
    // Checked without waiting, because the message has to go when a load starts, not when it ends.
    EXPECT_FALSE(model.errorMessage());
}

TEST_F(KeywordInspectorViewModelTest, ANewerLoadSupersedesTheOneInFlight) {
    model.load(AppID{1}, photo, "us");
    model.load(AppID{2}, camera, "us");
    ASSERT_TRUE(waitUntil([&] { return !model.isLoading(); }));
    // Gives leftovers of the first load the chance to arrive before the values are checked.
    testing::drainEvents();
    EXPECT_EQ(model.term(), "camera");
    EXPECT_EQ(model.highlightAppId(), AppID{2});
    EXPECT_EQ(model.history().size(), 1u);
    EXPECT_EQ(model.competitors().front().id, AppID{2});
}

struct RangeCase {
    const char* name;
    std::vector<std::string> days;
    std::int64_t range;
    std::vector<std::string> visible;
};

// The range counts back from the newest point, not from today, and includes that point. With the
// newest on 2025-11-05 and a range of 7 the first day kept is 2025-10-30, so 2025-10-29 falls out.
// Zero or less means no cut, and when the newest day cannot be parsed the whole history is kept.
TEST(KeywordInspectorRange, CutsTheHistoryToTheRangeEndingOnTheNewestPoint) {
    std::vector<std::string> longHistory;
    // Gives 401 days, oldest first. A range of 90 keeps the newest day and the 89 before it,
    // starting on 2025-08-08.
    for (int day = 400; day >= 0; --day) longHistory.push_back(*DayKey::adding(-day, "2025-11-05"));
    const std::vector<std::string> last90(longHistory.end() - 90, longHistory.end());
    const RangeCase cases[] = {
        {"no points", {}, 7, {}},
        {"one point", {"2025-03-01"}, 7, {"2025-03-01"}},
        {"the seven days up to the newest",
         {"2025-10-29", "2025-10-30", "2025-11-05"},
         7,
         {"2025-10-30", "2025-11-05"}},
        {"all", {"2024-01-01", "2025-11-05"}, 0, {"2024-01-01", "2025-11-05"}},
        {"negative is all", {"2024-01-01", "2025-11-05"}, -3, {"2024-01-01", "2025-11-05"}},
        {"over a year", longHistory, 90, last90},
        {"over a year, all", longHistory, 0, longHistory},
        {"a newest day that does not parse", {"2025-01-01", "garbage"}, 7, {"2025-01-01", "garbage"}},
    };
    for (const auto& c : cases) {
        std::vector<RankPoint> history;
        // No point has a rank, so the cut can depend on the days alone.
        for (const auto& day : c.days) history.push_back({AppID{1}, 1, "us", day, std::nullopt});
        EXPECT_EQ(days(KeywordInspectorViewModel::visibleHistory(history, c.range)), c.visible) << c.name;
    }
}

// The model keeps the full history and cuts it when the range changes. A range of 1 leaves today,
// the repeated 1 announces nothing, and 0 brings all three points back, which makes two signals
// and no load.
TEST_F(KeywordInspectorViewModelTest, ChangingTheRangeRecutsTheLoadedHistoryAtOnce) {
    loaded(AppID{1}, photo, "us");
    QSignalSpy changed(&model, &KeywordInspectorViewModel::historyChanged);
    QSignalSpy loading(&model, &KeywordInspectorViewModel::loadingChanged);
    model.setRangeDays(1);
    EXPECT_EQ(days(model.visibleHistory()), std::vector{today()});
    model.setRangeDays(1);
    model.setRangeDays(0);
    EXPECT_EQ(model.visibleHistory().size(), 3u);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(loading.count(), 0);
    // The range survives a change of selection.
    loaded(AppID{2}, camera, "us");
    EXPECT_EQ(model.rangeDays(), 0);
}

// The outer optional says whether to save at all, the inner one what to store. Save() means leave
// the note alone, while a Save holding an empty optional means clear it.
TEST(KeywordInspectorNotes, OnlyAChangedTextIsSavedTrimmedAndBlankClears) {
    using Save = std::optional<std::optional<std::string>>;
    EXPECT_EQ(KeywordInspectorViewModel::notesToSave("same", "same"), Save());
    EXPECT_EQ(KeywordInspectorViewModel::notesToSave("", std::nullopt), Save());
    // The comparison is made before trimming, so a leading space counts as a change even though
    // the trimmed text equals the stored one.
    EXPECT_EQ(KeywordInspectorViewModel::notesToSave(" same", "same"), Save(std::optional<std::string>("same")));
    EXPECT_EQ(KeywordInspectorViewModel::notesToSave("  \n ", "old"), Save(std::optional<std::string>()));
    EXPECT_EQ(KeywordInspectorViewModel::notesToSave("\tnew words \n", std::nullopt),
              Save(std::optional<std::string>("new words")));
}

TEST_F(KeywordInspectorViewModelTest, SavingNotesStoresThemAndAFailureIsAnnounced) {
    QSignalSpy failed(&model, &KeywordInspectorViewModel::notesSaveFailed);
    model.saveNotes(AppID{1}, photo, "us", "spring campaign");
    ASSERT_TRUE(waitUntil([&] { return jobs.unfinished() == 0; }));
    EXPECT_EQ(container.tracking().trackedKeywords(AppID{1}, "us").front().notes, "spring campaign");
    // Makes the next save fail; the failure happens in a background job, so it reaches the test
    // only through the signal.
    breakTable("tracked");
    model.saveNotes(AppID{1}, photo, "us", std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return failed.count() == 1; }));
    EXPECT_TRUE(failed.at(0).at(0).toString().startsWith(QStringLiteral("Could not save notes: ")));
}

// Return, more typing and leaving the field make two saves; while a refresh holds the database's
// writer they wait their turn, one at a time, so the older text never lands last.
TEST_F(KeywordInspectorViewModelTest, NotesSavesLandInTheOrderTheyWereMade) {
    // Two latches because there are two directions: the thread reports that it holds the writer,
    // and the test tells it when to let go.
    std::latch writerHeld(1);
    std::latch release(1);
    // Declared after the latches, so it is joined before they are destroyed.
    std::jthread pass([&] {
        container.database().write([&](sql::Connection&) {
            writerHeld.count_down();
            release.wait();
        });
    });
    // Without this wait the saves could finish before the writer is taken, and their order would
    // not be put to the test.
    writerHeld.wait();
    model.saveNotes(AppID{1}, photo, "us", "spring");
    model.saveNotes(AppID{1}, photo, "us", "spring campaign");
    // Only the first waits for the writer: the second cannot overtake it.
    EXPECT_EQ(jobs.unfinished(), 1u);
    release.count_down();
    // Reads the stored note again on each poll, so the wait sees the database and not a value the
    // model remembers.
    const auto notes = [&] { return container.tracking().trackedKeywords(AppID{1}, "us").front().notes; };
    EXPECT_TRUE(waitUntil([&] { return jobs.unfinished() == 0 && notes() == "spring campaign"; })) << *notes();
}

}
}
