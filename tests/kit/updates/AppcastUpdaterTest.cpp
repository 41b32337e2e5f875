/*
 * Drives an AppcastUpdater through update cycles, from a check made by the user or by the clock to
 * a verified file, a failure or a dismissal. A fake transport serves the feed and the archive,
 * tests move a fake clock by hand, and the settings live in a temporary folder. The updater works
 * asynchronously: tests read the session right after a call for its immediate effect and use
 * waitUntil for later phases. Stored settings and changed feeds are put in place before the
 * updater starts.
 */
#include "kit/updates/AppcastUpdater.hpp"
#include "kit/updates/UpdateError.hpp"

#include "UpdateTestSupport.hpp"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace palvenor {
namespace {

using namespace std::chrono_literals;
using Phase = UpdateSession::Phase;
using testing::appcast;
using testing::filesIn;
using testing::waitUntil;

const QString kFeed = QStringLiteral("https://updates.example/app/appcast.xml");
// The last part of the path is the name the finished download is expected to have.
const QString kArchive = QStringLiteral("https://downloads.example/App-2.0.tar.gz");

// Records the callbacks and answers as an application would.
class RecordingDelegate final : public UpdateFramework::UserInterfaceDelegate {
public:
    // The answer given for scheduled updates: true lets the updater show its window, false leaves
    // the showing to the application.
    bool showsScheduledUpdates = true;
    // Callbacks in the order they came, so tests can check both what was called and what came
    // last.
    QStringList calls;

    bool supportsGentleScheduledUpdateReminders() const override { return true; }
    bool shouldHandleShowingScheduledUpdate(const AppcastItem&, bool) const override { return showsScheduledUpdates; }
    void willHandleShowingUpdate(bool handle, const AppcastItem& item) override {
        calls << QStringLiteral("show %1 %2").arg(handle ? "window" : "app", item.displayVersion());
    }
    void didGiveUserAttentionToUpdate() override { calls << QStringLiteral("attention"); }
    void willFinishUpdateSession() override { calls << QStringLiteral("finish"); }
};

// folder_ is declared first because the settings file's path is built from it, and it is destroyed
// last. The updaters report to delegate_ and are held by the test bodies, so they are gone before
// the fixture's members.
class AppcastUpdaterTest : public ::testing::Test {
protected:
    AppcastUpdaterTest()
        : transport_(std::make_shared<testing::FakeUpdateTransport>()),
          clock_(std::make_shared<testing::FakeUpdateClock>()),
          settings_(std::make_shared<PalvenorSettingsFile>(folder_.filePath("settings.ini"))),
          archive_(QByteArray(4000, 'u')) {
        // Length and signature are computed from the very bytes served as the archive, so by
        // default the download verifies. A test that needs another feed serves the same address
        // again.
        transport_->serve(kFeed, appcast({{QStringLiteral("2.0"), kArchive, archive_.size(), key_.sign(archive_)}}));
        transport_->serve(kArchive, archive_);
    }

    // A null downloads string means the default folder, while an empty but non-null one is passed
    // on and stands for having no folder.
    std::unique_ptr<AppcastUpdater> makeUpdater(QString runningVersion = QStringLiteral("1.0"),
                                                QString downloads = QString()) {
        if (downloads.isNull()) downloads = folder_.filePath("Downloads");
        return std::make_unique<AppcastUpdater>(
            QUrl(kFeed), key_.publicKey(),
            AppcastUpdater::Environment{transport_, clock_, settings_, runningVersion, downloads}, delegate_);
    }

    // Starting by itself fetches nothing: with automatic checks on and no check on record, it sets
    // a wake for the present moment, which fires once the test advances the clock.
    std::unique_ptr<AppcastUpdater> started() {
        auto updater = makeUpdater();
        updater->start();
        return updater;
    }

    QString downloads() const { return folder_.filePath("Downloads"); }

    QTemporaryDir folder_;
    testing::TestKey key_;
    std::shared_ptr<testing::FakeUpdateTransport> transport_;
    std::shared_ptr<testing::FakeUpdateClock> clock_;
    std::shared_ptr<PalvenorDefaults> settings_;
    RecordingDelegate delegate_;
    QByteArray archive_;
};

TEST_F(AppcastUpdaterTest, AUserCheckEndsWithTheVerifiedFileInTheDownloadFolder) {
    // With automatic checks off, the user's check is the only one that can run.
    settings_->setValue(AppcastUpdater::automaticKey, false);
    auto updater = started();
    ASSERT_TRUE(updater->canCheckForUpdates());
    QSignalSpy canCheck(updater.get(), &UpdateFramework::canCheckForUpdatesChanged);

    updater->checkForUpdates();
    // Phase, presentation and check time are all set within the call, before the feed has
    // answered. The date therefore records when a check began, not whether it succeeded.
    EXPECT_EQ(updater->session().phase, Phase::checking);
    EXPECT_TRUE(updater->session().presented);
    EXPECT_FALSE(updater->canCheckForUpdates());
    EXPECT_EQ(updater->lastUpdateCheckDate(), clock_->now());
    EXPECT_EQ(settings_->value(AppcastUpdater::lastCheckKey).toDateTime(), clock_->now());

    // Ready counts as ended although the session is still open: a new check is allowed again, but
    // "finish" has not been reported yet.
    ASSERT_TRUE(waitUntil([&] { return updater->session().hasEnded(); }));
    EXPECT_EQ(updater->session().phase, Phase::ready) << qPrintable(updater->session().message);
    EXPECT_EQ(updater->session().file, QDir(downloads()).filePath("App-2.0.tar.gz"));
    EXPECT_EQ(updater->session().received, archive_.size());
    EXPECT_EQ(filesIn(downloads()), QStringList{"App-2.0.tar.gz"});
    EXPECT_TRUE(updater->canCheckForUpdates());
    // One change to false when the check began and one back to true when it ended; the spy was
    // attached after start().
    EXPECT_EQ(canCheck.count(), 2);
    EXPECT_EQ(delegate_.calls, QStringList{"show window 2.0"});

    // Closing the window ends the cycle; the file stays for the user.
    updater->cancelSession();
    EXPECT_EQ(updater->session().phase, Phase::idle);
    EXPECT_EQ(delegate_.calls.last(), "finish");
    EXPECT_EQ(filesIn(downloads()), QStringList{"App-2.0.tar.gz"});
}

TEST_F(AppcastUpdaterTest, CancellingMidDownloadLeavesNoFile) {
    settings_->setValue(AppcastUpdater::automaticKey, false);
    // Holding back the archive's answer keeps the download under way until the test cancels it.
    transport_->hold(kArchive);
    auto updater = started();
    updater->checkForUpdates();
    ASSERT_TRUE(waitUntil([&] { return transport_->holding(); }));
    updater->cancelSession();
    // No waiting here: cancelling must return the session to idle before the call returns.
    EXPECT_EQ(updater->session().phase, Phase::idle);
    EXPECT_TRUE(updater->canCheckForUpdates());
    // The folder is listed only after the updater is gone, so a file left at any point up to its
    // destruction would be found.
    updater.reset();
    EXPECT_EQ(filesIn(downloads()), QStringList());
}

TEST_F(AppcastUpdaterTest, AFailedUserCheckSaysWhy) {
    settings_->setValue(AppcastUpdater::automaticKey, false);
    // This entry carries no signature, and it replaces the signed feed from the constructor. The
    // item is still chosen as an update, but the check must fail before anything is saved.
    transport_->serve(kFeed, appcast({{QStringLiteral("2.0"), kArchive, archive_.size()}}));
    auto updater = started();
    updater->checkForUpdates();
    ASSERT_TRUE(waitUntil([&] { return updater->session().hasEnded(); }));
    EXPECT_EQ(updater->session().phase, Phase::failed);
    EXPECT_EQ(updater->session().message, "Version 2.0 is not signed, so it was not downloaded.");
    EXPECT_EQ(filesIn(downloads()), QStringList());
}

TEST_F(AppcastUpdaterTest, ChecksADayAfterTheLastCheck) {
    // The last check was 23 hours ago, so the next is due in one hour: after 59 minutes nothing
    // happens, and the 60th minute completes the day.
    settings_->setValue(AppcastUpdater::lastCheckKey, clock_->now().addSecs(-23 * 3600));
    transport_->serve(kFeed, appcast({}));
    auto updater = started();
    clock_->advance(59min);
    EXPECT_EQ(updater->session().phase, Phase::idle);
    clock_->advance(1min);
    EXPECT_EQ(updater->session().phase, Phase::checking);
    EXPECT_FALSE(updater->session().presented);

    // Nothing new: the cycle ends unseen, and the next check is due a day later.
    ASSERT_TRUE(waitUntil([&] { return updater->session().phase == Phase::idle; }));
    // An unseen cycle still reports "finish", but without a "show" before it.
    EXPECT_EQ(transport_->requested(), QStringList{kFeed});
    EXPECT_EQ(delegate_.calls, QStringList{"finish"});
    // The clock stood still during the check, so 23 hours and one more make exactly a day from its
    // start.
    clock_->advance(std::chrono::hours(23));
    EXPECT_EQ(updater->session().phase, Phase::idle);
    clock_->advance(1h);
    EXPECT_EQ(updater->session().phase, Phase::checking);
}

TEST_F(AppcastUpdaterTest, NeverCheckedMeansCheckNowAndSwitchedOffMeansNever) {
    auto updater = started();
    // With no check on record the wake is due at once rather than a day later.
    EXPECT_EQ(clock_->nextWake(), clock_->now());
    updater->setAutomaticallyChecksForUpdates(false);
    EXPECT_FALSE(clock_->nextWake());
    // 72 hours would cover several daily checks, yet no request may be made.
    clock_->advance(std::chrono::hours(72));
    EXPECT_TRUE(transport_->requested().isEmpty());
    // Switching on again computes the wake afresh: still never checked, so it is due at the
    // clock's new time. The choice must also reach the settings.
    updater->setAutomaticallyChecksForUpdates(true);
    EXPECT_EQ(clock_->nextWake(), clock_->now());
    EXPECT_TRUE(settings_->value(AppcastUpdater::automaticKey).toBool());
}

TEST_F(AppcastUpdaterTest, AScheduledUpdateWaitsForTheUserBeforeItIsDownloaded) {
    delegate_.showsScheduledUpdates = false;
    auto updater = started();
    // Advancing by zero fires the wake that is already due without moving the time.
    clock_->advance(0s);
    ASSERT_TRUE(waitUntil([&] { return updater->session().phase == Phase::available; }));
    EXPECT_FALSE(updater->session().presented);
    EXPECT_EQ(delegate_.calls, QStringList{"show app 2.0"});
    // A waiting update blocks a new check, yet checkForUpdates() still works below: it takes up
    // the waiting session.
    EXPECT_FALSE(updater->canCheckForUpdates());
    EXPECT_EQ(transport_->requested(), QStringList{kFeed});

    // The session goes straight from available to downloading, because the item was already found
    // by the scheduled check.
    updater->checkForUpdates();
    EXPECT_EQ(delegate_.calls.last(), "attention");
    EXPECT_EQ(updater->session().phase, Phase::downloading);
    EXPECT_TRUE(updater->session().presented);
    ASSERT_TRUE(waitUntil([&] { return updater->session().hasEnded(); }));
    EXPECT_EQ(updater->session().phase, Phase::ready);
}

TEST_F(AppcastUpdaterTest, ARegularApplicationShowsAScheduledUpdateInTheWindow) {
    auto updater = started();
    clock_->advance(0s);
    ASSERT_TRUE(waitUntil([&] { return updater->session().phase == Phase::available; }));
    // Showing the window does not start the download; the session rests at available until the
    // user decides.
    EXPECT_TRUE(updater->session().presented);
    EXPECT_EQ(delegate_.calls, QStringList{"show window 2.0"});
    // "Later" puts it aside without downloading anything.
    updater->cancelSession();
    EXPECT_EQ(delegate_.calls.last(), "finish");
    EXPECT_EQ(transport_->requested(), QStringList{kFeed});
}

TEST_F(AppcastUpdaterTest, CannotStartWithoutAVersionOrADownloadFolder) {
    // The null folder in the first case selects the default, so only the version is at fault
    // there. The second has a valid version and an empty folder.
    const struct {
        QString version;
        QString folder;
        const char* message;
    } cases[] = {
        {QStringLiteral("unknown"), QString(), "the running version \"unknown\" is not a version number."},
        {QStringLiteral("1.0"), QStringLiteral(""), "there is no download folder."},
    };
    for (const auto& c : cases) {
        auto updater = makeUpdater(c.version, c.folder);
        try {
            updater->start();
            ADD_FAILURE() << c.message;
        } catch (const UpdateError& error) {
            EXPECT_EQ(error.message(), c.message);
        }
        // Checked after the exception, since a failed start must leave the updater unable to
        // check.
        EXPECT_FALSE(updater->canCheckForUpdates());
    }
}

} // namespace
} // namespace palvenor
