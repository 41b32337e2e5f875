#pragma once

#include "kit/defaults/PalvenorDefaults.hpp"
#include "kit/updates/AppcastClient.hpp"
#include "kit/updates/UpdateClock.hpp"
#include "kit/updates/UpdateFramework.hpp"
#include "kit/updates/UpdateTransport.hpp"

#include <QByteArray>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

namespace palvenor {

// The update machinery of the kit: checks the appcast on the user's request and once a day,
// downloads the newest update into the download folder, verifies its signature and offers the
// file. It never installs or runs anything. Lives on one thread (the main thread); the network
// and file work of a cycle runs on a worker thread of its own.
class AppcastUpdater final : public UpdateFramework {
    Q_OBJECT

public:
    struct Environment {
        std::shared_ptr<UpdateTransport> transport;
        std::shared_ptr<UpdateClock> clock;
        // Keeps the automatic-check flag and the time of the last check.
        std::shared_ptr<PalvenorDefaults> settings;
        QString runningVersion;
        QString downloadFolder;
    };

    static constexpr std::chrono::seconds checkInterval{86'400};
    // The longest the updater sleeps before it looks at the clock again, so that a computer that
    // slept through the due time checks soon after it wakes.
    static constexpr std::chrono::seconds longestWake{3'600};
    static inline const QString automaticKey = QStringLiteral("PalvenorAutomaticallyChecksForUpdates");
    static inline const QString lastCheckKey = QStringLiteral("PalvenorLastUpdateCheckTime");

    // The real environment: libcurl, the wall clock, the kit's settings, the application's
    // version and the user's download folder.
    static Environment systemEnvironment();

    AppcastUpdater(QUrl feedURL, QByteArray publicKey, Environment environment, UserInterfaceDelegate& delegate,
                   QObject* parent = nullptr);
    ~AppcastUpdater() override;

    void start() override;
    bool canCheckForUpdates() const override;
    std::optional<QDateTime> lastUpdateCheckDate() const override { return lastCheck_; }
    bool automaticallyChecksForUpdates() const override;
    void setAutomaticallyChecksForUpdates(bool automatically) override;
    void checkForUpdates() override;
    const UpdateSession& session() const override { return session_; }
    void cancelSession() override;

private:
    void beginCheck(bool userInitiated);
    void beginDownload();
    void found(std::optional<AppcastItem> item);
    void failed(const QString& message);
    void end(UpdateSession ended);
    void finishCycle();
    void setSession(UpdateSession session);
    void refreshCanCheck();
    void schedule();
    void wake();
    // Runs the work on a new worker thread; what it posts back counts only while no newer work
    // or cancellation has come since.
    void run(std::function<void(std::stop_token, quint64 generation)> work);
    void post(quint64 generation, std::function<void()> apply);

    QUrl feedURL_;
    QByteArray publicKey_;
    Environment environment_;
    UserInterfaceDelegate& delegate_;
    std::optional<AppcastClient> client_;
    UpdateSession session_;
    std::optional<QDateTime> lastCheck_;
    bool canCheck_ = false;
    quint64 generation_ = 0;
    // Last, so that it is joined before anything its work posts to goes away.
    std::jthread worker_;
};

} // namespace palvenor
