/*
 * Drives an update cycle as a session that moves from idle through checking to available or
 * downloading, and ends as ready, up to date or failed. The session changes on the updater's own
 * thread; run() gives the blocking feed and file work to a worker, and post() queues its results
 * back. A generation number ties a result to the work that produced it, so results of cancelled or
 * replaced work are dropped. start() must come first, since without a client no check begins and
 * no wake is set.
 */
#include "kit/updates/AppcastUpdater.hpp"

#include "kit/updates/CurlUpdateTransport.hpp"
#include "kit/updates/UpdateError.hpp"

#include <QCoreApplication>
#include <QStandardPaths>

#include <algorithm>

namespace palvenor {

namespace {

using Phase = UpdateSession::Phase;

// Progress is posted to the updater's thread at most once per thousandth of the file.
bool worthPosting(qint64 received, qint64 total, qint64 lastPosted) {
    // For a file of 50,000,000 bytes the step is 50,000, as 50,000 * 1000 reaches the total. The
    // last byte posts whatever the step, so the shown progress can reach the end.
    return received == total || total <= 0 || (received - lastPosted) * 1000 >= total;
}

} // namespace

// The application version is read during this call, so it must be set before; start() throws if it
// does not parse.
AppcastUpdater::Environment AppcastUpdater::systemEnvironment() {
    return {std::make_shared<CurlUpdateTransport>(), std::make_shared<SystemUpdateClock>(),
            PalvenorDefaults::shared(), QCoreApplication::applicationVersion(),
            QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)};
}

AppcastUpdater::AppcastUpdater(QUrl feedURL, QByteArray publicKey, Environment environment,
                               UserInterfaceDelegate& delegate, QObject* parent)
    : UpdateFramework(parent),
      feedURL_(std::move(feedURL)),
      publicKey_(std::move(publicKey)),
      environment_(std::move(environment)),
      delegate_(delegate) {}

AppcastUpdater::~AppcastUpdater() {
    environment_.clock->cancelWake();
    // The stop request comes before the join, which would otherwise wait for a whole download to
    // finish.
    worker_.request_stop();
    if (worker_.joinable()) worker_.join();
}

void AppcastUpdater::start() {
    const auto running = SemanticVersion::parse(environment_.runningVersion);
    if (!running) {
        throw UpdateError(
            QStringLiteral("the running version \"%1\" is not a version number.").arg(environment_.runningVersion));
    }
    if (environment_.downloadFolder.isEmpty()) throw UpdateError(QStringLiteral("there is no download folder."));
    client_.emplace(*environment_.transport,
                    AppcastClient::Settings{feedURL_, publicKey_, *running, environment_.downloadFolder});
    const QDateTime stored = environment_.settings->value(lastCheckKey).toDateTime();
    if (stored.isValid()) lastCheck_ = stored;
    refreshCanCheck();
    schedule();
}

bool AppcastUpdater::canCheckForUpdates() const { return canCheck_; }

bool AppcastUpdater::automaticallyChecksForUpdates() const {
    return environment_.settings->value(automaticKey, true).toBool();
}

void AppcastUpdater::setAutomaticallyChecksForUpdates(bool automatically) {
    if (automatically == automaticallyChecksForUpdates()) return;
    environment_.settings->setValue(automaticKey, automatically);
    emit automaticallyChecksForUpdatesChanged(automatically);
    schedule();
}

void AppcastUpdater::checkForUpdates() {
    if (!client_) return;
    if (session_.phase == Phase::available) {
        delegate_.didGiveUserAttentionToUpdate();
        beginDownload();
    } else if (canCheck_) {
        beginCheck(true);
    } else if (!session_.presented) {
        // A check that runs in the background comes to the window.
        UpdateSession shown = session_;
        // Marking the running check as the user's makes found() go straight on to the download and
        // makes end() keep the result open.
        shown.presented = true;
        shown.userInitiated = true;
        setSession(shown);
    }
}

void AppcastUpdater::cancelSession() {
    if (session_.phase == Phase::idle) return;
    // Drops results the worker has already queued. The worker is asked to stop but not joined
    // here, so cancelling does not wait for the network.
    ++generation_;
    worker_.request_stop();
    finishCycle();
}

void AppcastUpdater::beginCheck(bool userInitiated) {
    // The time is stored as the check starts, so a failed or cancelled check counts too and the
    // next automatic one is due a day later.
    lastCheck_ = environment_.clock->now();
    environment_.settings->setValue(lastCheckKey, *lastCheck_);
    emit lastUpdateCheckDateChanged(lastCheck_);
    UpdateSession session;
    session.phase = Phase::checking;
    session.userInitiated = userInitiated;
    session.presented = userInitiated;
    setSession(session);
    schedule();
    // The worker uses its own copy of the client and reaches session_ only through post(). A
    // cancellation posts nothing, because whoever requested the stop deals with the session.
    run([this, client = *client_](std::stop_token stop, quint64 generation) {
        try {
            std::optional<AppcastItem> item = client.findUpdate(stop);
            post(generation, [this, item = std::move(item)] { found(item); });
        } catch (const UpdateError& error) {
            post(generation, [this, message = error.message()] { failed(message); });
        } catch (const UpdateCancelled&) {}
    });
}

void AppcastUpdater::found(std::optional<AppcastItem> item) {
    if (!item) {
        UpdateSession upToDate = session_;
        upToDate.phase = Phase::upToDate;
        end(upToDate);
        return;
    }
    UpdateSession session = session_;
    session.item = item;
    if (session.userInitiated) {
        delegate_.willHandleShowingUpdate(true, *item);
        // The item must be in session_ before beginDownload(), which copies session_ and
        // dereferences its item.
        setSession(session);
        beginDownload();
        return;
    }
    // A scheduled find is presented unless the delegate supports reminders and declines to show
    // it; the session then waits unseen as available until checkForUpdates() or a cancellation.
    session.presented = !delegate_.supportsGentleScheduledUpdateReminders() ||
                        delegate_.shouldHandleShowingScheduledUpdate(*item, false);
    delegate_.willHandleShowingUpdate(session.presented, *item);
    session.phase = Phase::available;
    setSession(session);
}

void AppcastUpdater::beginDownload() {
    UpdateSession session = session_;
    session.phase = Phase::downloading;
    session.presented = true;
    session.userInitiated = true;
    session.received = 0;
    session.total = session.item->length.value_or(0);
    setSession(session);
    run([this, client = *client_, item = *session.item](std::stop_token stop, quint64 generation) {
        try {
            qint64 posted = 0;
            const QString file = client.download(item, stop, [&](qint64 received, qint64 total) {
                if (!worthPosting(received, total, posted)) return;
                posted = received;
                post(generation, [this, received] {
                    UpdateSession progress = session_;
                    progress.received = received;
                    setSession(progress);
                });
            });
            post(generation, [this, file] {
                UpdateSession ready = session_;
                ready.phase = Phase::ready;
                ready.file = file;
                end(ready);
            });
        } catch (const UpdateError& error) {
            post(generation, [this, message = error.message()] { failed(message); });
        } catch (const UpdateCancelled&) {}
    });
}

void AppcastUpdater::failed(const QString& message) {
    UpdateSession failure = session_;
    failure.phase = Phase::failed;
    failure.message = message;
    end(failure);
}

// A cycle that nobody sees ends at once; one in the window waits there until it is closed.
void AppcastUpdater::end(UpdateSession ended) {
    if (ended.presented) {
        setSession(std::move(ended));
    } else {
        finishCycle();
    }
}

void AppcastUpdater::finishCycle() {
    delegate_.willFinishUpdateSession();
    setSession(UpdateSession{});
}

void AppcastUpdater::setSession(UpdateSession session) {
    if (session == session_) return;
    session_ = std::move(session);
    // Comes before sessionChanged, so that its listeners read a canCheckForUpdates() that fits the
    // new session.
    refreshCanCheck();
    emit sessionChanged();
}

void AppcastUpdater::refreshCanCheck() {
    const bool canCheck = client_ && (session_.phase == Phase::idle || session_.hasEnded());
    if (canCheck == canCheck_) return;
    canCheck_ = canCheck;
    emit canCheckForUpdatesChanged(canCheck_);
}

void AppcastUpdater::schedule() {
    environment_.clock->cancelWake();
    if (!client_ || !automaticallyChecksForUpdates()) return;
    const QDateTime now = environment_.clock->now();
    // With the last check two hours ago, 22 hours remain and longestWake cuts the wait to one
    // hour; at 23 hours 50 minutes it is 10 minutes. An overdue check gives a negative span,
    // raised to zero, and no last check is due now.
    const QDateTime due = lastCheck_ ? lastCheck_->addSecs(checkInterval.count()) : now;
    const auto untilDue = std::chrono::milliseconds(std::max<qint64>(0, now.msecsTo(due)));
    environment_.clock->wakeAfter(std::min<std::chrono::milliseconds>(untilDue, longestWake), [this] { wake(); });
}

// A wake need not mean that a check is due, since long waits are split into hours; an early one
// just schedules the next.
void AppcastUpdater::wake() {
    const bool due = !lastCheck_ || environment_.clock->now() >= lastCheck_->addSecs(checkInterval.count());
    if (due && session_.phase == Phase::idle) {
        beginCheck(false);
    } else if (due) {
        // A cycle is open: look again later rather than interrupt it.
        environment_.clock->wakeAfter(longestWake, [this] { wake(); });
    } else {
        schedule();
    }
}

void AppcastUpdater::run(std::function<void(std::stop_token, quint64)> work) {
    // The old worker is stopped and joined before the new thread is constructed, so two never
    // overlap; assigning to worker_ alone would start the new one first. The join blocks the
    // updater's thread until the old work ends.
    const quint64 generation = ++generation_;
    worker_.request_stop();
    if (worker_.joinable()) worker_.join();
    worker_ = std::jthread([work = std::move(work), generation](std::stop_token stop) { work(stop, generation); });
}

void AppcastUpdater::post(quint64 generation, std::function<void()> apply) {
    // Queued, so the worker never waits for the updater's thread, which may itself be joining the
    // worker. The generation is compared only when the result is applied, so a cancellation made
    // while it was queued still counts.
    QMetaObject::invokeMethod(
        this,
        [this, generation, apply = std::move(apply)] {
            if (generation == generation_) apply();
        },
        Qt::QueuedConnection);
}

} // namespace palvenor
