/*
 * Runs single passes of the scheduler on the test's own thread and checks three records of each:
 * the progress values it published, the job rows it left and the searches it made. Tests queue
 * jobs first, then swap the search handler to make reads fail in a chosen way, then process the
 * queue. Searches, sleeps and stored reads pile up within a test, so cases run in a loop clear
 * tables or compare counts with an earlier value. Published values are used up by reading them, so
 * each check sees those since the last one.
 */
#include <gtest/gtest.h>

#include "SchedulerFixture.hpp"
#include "sources/SourceError.hpp"
#include "store/SearchReadRepository.hpp"

using namespace kestravo;
using namespace kestravo::testing;

namespace {

// Leaves retrying and offline at their defaults, so a comparison with this value also expects that
// no job waits for a retry and that the pass isn't offline.
RefreshProgress progress(std::int64_t total, std::int64_t completed, std::int64_t failed,
                         std::optional<std::string> term, bool running) {
    return RefreshProgress{total, completed, failed, std::move(term), running};
}

class JobSteps : public SchedulerTest {
protected:
    // Two jobs due today: "collage" first, then "photo".
    void twoJobs() {
        // Each keyword is tracked by its own call so that its id can be kept. Jobs are queued
        // unforced: a term whose read for today is already stored would get none.
        addApp(1);
        collage = track(1, {"collage"}).at(0);
        photo = track(1, {"photo"}).at(0);
        scheduler().enqueueJobs(today(), false);
    }
    // The callback has to throw: if it returns, "collage" is read normally. "photo" succeeds in
    // either case, so its job status tells whether the step went on after the failure.
    void failReads(std::function<void()> fail) {
        search->handle([fail = std::move(fail), this](const std::string& term, const std::string& market) {
            if (term == "collage") fail();
            return makeRead(term, market, clock->now(), {1});
        });
    }
    // Valid only while the sleeper is the fixture's default one; a test that replaces it must not
    // call this, as the cast isn't checked.
    const FakeSleeper& fakeSleeper() const { return static_cast<const FakeSleeper&>(*sleeper); }

    std::int64_t collage = 0;
    std::int64_t photo = 0;
};

} // namespace

TEST_F(JobSteps, NothingTrackedPublishesAnEmptyProcessing) {
    scheduler().refreshNow(false);
    // Even with nothing to read, a start and an end value are published, so a listener always sees
    // the running state switched off again.
    EXPECT_EQ(published(),
              (std::vector{progress(0, 0, 0, std::nullopt, true), progress(0, 0, 0, std::nullopt, false)}));
    EXPECT_EQ(queue.jobCount(today()), 0);
}

TEST_F(JobSteps, ReadsEveryTrackedPairOnceADay) {
    addApp(1);
    addApp(2, false);
    const auto photoId = track(1, {"photo", "collage"}).at(0);
    track(2, {"photo"});
    track(1, {"photo"}, "de");

    // Four tracked rows make three jobs, because both apps share "photo" in "us" and a search is
    // made once per term and market.
    EXPECT_EQ(scheduler().runPass(), progress(3, 3, 0, std::nullopt, false));
    // One value opens the pass, each job adds one before and one after its read, and one closes
    // it: 1 + 3 * 2 + 1 = 8. The repeated (3, 2, 0, "photo") is the end of the first "photo" read
    // followed by the start of the second.
    EXPECT_EQ(published(), (std::vector{progress(3, 0, 0, std::nullopt, true), progress(3, 0, 0, "collage", true),
                                        progress(3, 1, 0, "collage", true), progress(3, 1, 0, "photo", true),
                                        progress(3, 2, 0, "photo", true), progress(3, 2, 0, "photo", true),
                                        progress(3, 3, 0, "photo", true), progress(3, 3, 0, std::nullopt, false)}));
    // Jobs run by term and then by market, not in the order of tracking, which began with "photo"
    // in "us".
    EXPECT_EQ(search->calls(), (std::vector<std::string>{"collage@us", "photo@de", "photo@us"}));
    EXPECT_EQ(status(photoId), JobStatus::done);
    // One point per app and read: "photo" in "us" gives two, "collage" in "us" and "photo" in "de"
    // one each.
    EXPECT_EQ(count("SELECT COUNT(*) FROM rankPoint"), 4);

    // The day's reads are stored: an unforced pass reads nothing, a forced one everything.
    EXPECT_EQ(scheduler().runPass().total, 0);
    EXPECT_EQ(search->calls().size(), 3u);
    scheduler().refreshNow(true);
    EXPECT_EQ(search->calls().size(), 6u);
    // The forced pass reads the same three pairs again without adding job rows for the day.
    EXPECT_EQ(queue.jobCount(today()), 3);
}

TEST_F(JobSteps, TodaysStoredReadsFillInPointsWithoutARequest) {
    addApp(1);
    addApp(2, false);
    const auto photoId = track(1, {"photo"}).at(0);
    // Reads outside the scheduler, so today's result is stored before the second app tracks the
    // term. The pass then has to derive that app's point from the stored read: two points from one
    // search and no job.
    readService(false).read(photoId, "photo", "us", false);
    track(2, {"photo"});
    scheduler().refreshNow(false);
    EXPECT_EQ(count("SELECT COUNT(*) FROM rankPoint"), 2);
    EXPECT_EQ(search->calls().size(), 1u);
    EXPECT_EQ(queue.jobCount(today()), 0);
}

TEST_F(JobSteps, AKeywordWithoutTextFailsAndTheNextJobFollows) {
    twoJobs();
    // The text is cleared after the job was queued, so the job is still taken and the problem only
    // shows when it is processed.
    run("UPDATE keyword SET term = '' WHERE term = 'collage'");
    const auto last = scheduler().processQueue(today(), false);
    EXPECT_EQ(last, progress(2, 1, 1, std::nullopt, false));
    // Failed at the first attempt, where a failed read would stay pending for a retry.
    EXPECT_EQ(status(collage), JobStatus::failed);
    EXPECT_EQ(job(collage)->attempts, 1);
    EXPECT_EQ(lastError(collage), "missing term");
    EXPECT_EQ(status(photo), JobStatus::done);
}

TEST_F(JobSteps, AFailedReadIsRetriedLaterAndTheStepGoesOn) {
    // The two ends of the jitter range give the shortest and the longest wait for a first retry.
    for (const double j : {0.0, 1.0}) {
        SCOPED_TRACE(j);
        // Stored reads must go too: "photo" succeeds in the first round, and its read would keep
        // the second from queueing a job for it.
        run("DELETE FROM refreshJob; DELETE FROM searchRead;");
        jitter = j;
        twoJobs();
        failReads([] { throw SourceError::http(503, "busy"); });
        const Date before = clock->now();
        // A job waiting for its retry is neither completed nor failed; it shows up in the retrying
        // count alone.
        auto last = progress(2, 1, 0, std::nullopt, false);
        last.retrying = 1;
        EXPECT_EQ(scheduler().processQueue(today(), false), last);
        EXPECT_EQ(status(collage), JobStatus::pending);
        const auto retry = queue.retryState(job(collage)->id);
        EXPECT_EQ(retry->attempts, 1);
        // The first retry comes after 30 to 60 seconds, counted from the time of the failure. The
        // clock stands still during this read, so the expected time is exact.
        EXPECT_EQ(retry->nextAttemptAt, before + std::chrono::seconds(j == 0 ? 30 : 60));
        EXPECT_EQ(lastError(collage), "http 503: busy");
        EXPECT_EQ(status(photo), JobStatus::done);
    }
}

TEST_F(JobSteps, ReadsThatReachNoServerSayOfflineUntilOneDoes) {
    twoJobs();
    search->handle([](const std::string&, const std::string&) -> RankedSearch {
        throw SourceError::transport("Could not resolve host", true);
    });
    const auto offline = scheduler().processQueue(today(), false);
    EXPECT_TRUE(offline.offline);
    // Both jobs were tried: unlike a rate limit, a read that reaches no server doesn't end the
    // step.
    EXPECT_EQ(offline.retrying, 2);
    EXPECT_EQ(offline.completed, 0);

    // The next processing starts offline; a read that reaches the store ends it.
    clock->advance(60);
    search->handle({});
    // Drains the values of the offline processing; otherwise front() below would be the first
    // value of that one.
    published();
    const auto online = scheduler().processQueue(today(), false);
    const auto values = published();
    EXPECT_TRUE(values.front().offline);
    EXPECT_EQ(online, progress(2, 2, 0, std::nullopt, false));
}

TEST_F(JobSteps, TheFifthFailureMarksTheJobFailed) {
    twoJobs();
    // Stores four earlier failures and no retry time, so the job is due at once and its next
    // failure is the fifth.
    queue.setStatus(job(collage)->id, JobStatus::pending, 4, "earlier", clock->now(), std::nullopt);
    // A plain exception counts as a failed attempt just as a SourceError does.
    failReads([] { throw std::runtime_error("disk I/O error"); });
    EXPECT_EQ(scheduler().processQueue(today(), false), progress(2, 1, 1, std::nullopt, false));
    EXPECT_EQ(status(collage), JobStatus::failed);
    EXPECT_EQ(job(collage)->attempts, 5);
    EXPECT_EQ(lastError(collage), "disk I/O error");
    EXPECT_EQ(queue.retryState(job(collage)->id)->nextAttemptAt, std::nullopt);
}

TEST_F(JobSteps, ARateLimitedReadWaitsAndEndsTheStepWithoutCountingAnAttempt) {
    // (Retry-After, seconds the read itself spent waiting for the server, the wait after it)
    const std::vector<std::tuple<std::optional<double>, double, double>> cases{
        {30.0, 0, 30}, {std::nullopt, 0, 300}, {86'400.0, 0, 3'600}, {1'000.0, 3'000, 600}, {1'000.0, 7'200, 0}};
    for (const auto& [retryAfter, spent, wait] : cases) {
        SCOPED_TRACE(wait);
        // Stored reads needn't be cleared here, since no case gets as far as reading "photo".
        run("DELETE FROM refreshJob");
        twoJobs();
        failReads([this, retryAfter, spent] {
            clock->advance(spent);
            throw SourceError::rateLimited(retryAfter);
        });
        const auto sleeps = fakeSleeper().sleeps().size();
        EXPECT_EQ(scheduler().processQueue(today(), false), progress(2, 0, 0, std::nullopt, false));
        // The sleeper is called once even when the wait is 0.
        EXPECT_EQ(fakeSleeper().sleeps().size(), sleeps + 1);
        EXPECT_EQ(fakeSleeper().sleeps().back(), wait);
        EXPECT_EQ(status(collage), JobStatus::pending);
        // No attempt and no retry time are stored, so the job can be taken again by the next step.
        EXPECT_EQ(queue.retryState(job(collage)->id), (RefreshQueueRepository::RetryState{0, std::nullopt}));
        EXPECT_EQ(lastError(collage), SourceError::rateLimited(retryAfter).description());
        EXPECT_EQ(status(photo), JobStatus::pending); // not taken: the step ended
    }
}

TEST_F(JobSteps, ACancelledReadGoesBackToPendingAndEndsTheStep) {
    twoJobs();
    failReads([] { throw SourceError::cancelled(); });
    EXPECT_EQ(scheduler().processQueue(today(), false), progress(2, 0, 0, std::nullopt, false));
    EXPECT_EQ(status(collage), JobStatus::pending);
    EXPECT_EQ(job(collage)->attempts, 0);
    EXPECT_EQ(lastError(collage), std::nullopt);
    EXPECT_EQ(status(photo), JobStatus::pending);

    // Any failure while the pass is cancelled counts as cancellation, not as a failed attempt.
    std::stop_source stop;
    // The collage job is still pending from the first half, so it is taken again without being
    // queued anew. The stop is requested before the error is thrown, so the scheduler finds the
    // pass cancelled when it handles an ordinary HTTP failure.
    failReads([&] {
        stop.request_stop();
        throw SourceError::http(500, std::nullopt);
    });
    {
        CancellationScope scope(stop.get_token());
        scheduler().processQueue(today(), false);
    }
    EXPECT_EQ(job(collage)->attempts, 0);
    EXPECT_EQ(lastError(collage), std::nullopt);
}

TEST_F(JobSteps, AJobThatCannotBeMarkedEndsTheStep) {
    // Reads work but job updates fail, as with a full disk: the step must not take the same
    // job again and again.
    const std::vector<std::pair<std::string, std::size_t>> cases{{"running", 0}, {"done", 1}};
    for (const auto& [refused, reads] : cases) {
        SCOPED_TRACE(refused);
        run("DELETE FROM refreshJob; DROP TRIGGER IF EXISTS refuse;");
        twoJobs();
        const auto before = search->calls().size();
        // Created after the jobs are queued. It aborts just the updates that set the refused
        // status; other changes to the row still pass.
        run("CREATE TRIGGER refuse BEFORE UPDATE ON refreshJob WHEN NEW.status = '" + refused +
            "' BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;");
        const auto last = scheduler().processQueue(today(), false);
        EXPECT_FALSE(last.isRunning);
        EXPECT_EQ(search->calls().size() - before, reads);
        EXPECT_EQ(status(photo), JobStatus::pending);
    }
}

TEST_F(JobSteps, AJobLeftRunningIsCountedButReadOnlyAfterTheNextFullPass) {
    twoJobs();
    // Puts the row in the state a process would leave behind if it ended in the middle of a read.
    queue.setStatus(job(collage)->id, JobStatus::running, std::nullopt, std::nullopt, clock->now(), std::nullopt);
    scheduler().refreshNow(false);
    EXPECT_EQ(published().front().total, 2);
    EXPECT_EQ(search->calls(), std::vector<std::string>{"photo@us"});
    EXPECT_EQ(status(collage), JobStatus::running);
    // A full pass returns running jobs to pending before it reads, which refreshNow above did not
    // do.
    scheduler().runPass();
    EXPECT_EQ(status(collage), JobStatus::done);
}

TEST_F(JobSteps, PrunesJobsOlderThanAWeekOncePerDay) {
    clock->set(*DayKey::date("2024-05-10"));
    const auto keywordId = KeywordRepository(db).findOrCreate("photo", clock->now());
    const auto insert = [&](const char* day) { queue.enqueue("read", keywordId, "us", day, clock->now()); };
    // Seen from 2024-05-10 the limit is 2024-05-03: that day is exactly a week old and stays, the
    // day before it goes.
    insert("2024-05-02");
    insert("2024-05-03");
    scheduler().refreshNow(false);
    EXPECT_EQ(queue.jobCount("2024-05-02"), 0);
    EXPECT_EQ(queue.jobCount("2024-05-03"), 1);
    // Older than the limit, yet it survives the pass below, because the day's pruning has already
    // been done.
    insert("2024-05-01");
    scheduler().runPass();
    EXPECT_EQ(queue.jobCount("2024-05-01"), 1);
}

TEST_F(JobSteps, APassKeepsTheDayItBeganOn) {
    clock->set(*DayKey::date("2024-05-10") + std::chrono::hours(23) + std::chrono::minutes(59) +
               std::chrono::seconds(59));
    // Kept before the pass, because today() gives the next day once the reads have moved the
    // clock.
    const std::string day = today();
    search->handle([this](const std::string& term, const std::string& market) {
        // The first read moves the clock from 23:59:59 to 00:00:01, so "photo" is read when the
        // new day has begun. Its job must still be found and finished under the old day.
        clock->advance(2);
        return makeRead(term, market, clock->now(), {1});
    });
    twoJobs();
    scheduler().runPass();
    EXPECT_EQ(status(collage), JobStatus::done);
    EXPECT_EQ(status(photo), JobStatus::done);
    EXPECT_EQ(queue.jobCount(day), 2);
    EXPECT_TRUE(SearchReadRepository(db).hasRead(photo, "us", "2024-05-11")); // stored under its fetch day
}
