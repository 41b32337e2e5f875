#pragma once

#include "kit/updates/UpdateFramework.hpp"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace palvenor {

class PalvenorUpdater;

// The menu title of a pending update: "Update Available (<version>)…", or "Update Available…"
// for a blank version.
QString updateAvailableTitle(const QString& version);

// Lets an application that has no window of its own at hand announce a scheduled update itself.
class GentleReminderDelegate final : public UpdateFramework::UserInterfaceDelegate {
public:
    explicit GentleReminderDelegate(PalvenorUpdater& owner);

    bool supportsGentleScheduledUpdateReminders() const override { return true; }
    bool shouldHandleShowingScheduledUpdate(const AppcastItem& item, bool immediateFocus) const override;
    void willHandleShowingUpdate(bool handleShowingUpdate, const AppcastItem& item) override;
    void didGiveUserAttentionToUpdate() override;
    void willFinishUpdateSession() override;

private:
    QPointer<PalvenorUpdater> owner_;
};

// The kit's one updater: starts the update machinery with the application's feed and key, and
// holds the state that menus and settings show. Main thread only.
class PalvenorUpdater : public QObject {
    Q_OBJECT

public:
    // How the application shows itself: a regular application has windows and menus, so the
    // update window presents what a scheduled check finds; an accessory (menu-bar) application
    // is told through pendingUpdateVersion and announces the update itself.
    enum class ActivationPolicy { regular, accessory };

    using FrameworkFactory = std::function<std::unique_ptr<UpdateFramework>(
        const QUrl& feedURL, const QByteArray& publicKey, UpdateFramework::UserInterfaceDelegate& delegate)>;

    static inline const QString notStartedReason = QStringLiteral("Updater not started.");

    // The appcast machinery of the kit over the system's network, clock, settings and folders.
    static std::unique_ptr<UpdateFramework> systemFramework(const QUrl& feedURL, const QByteArray& publicKey,
                                                            UpdateFramework::UserInterfaceDelegate& delegate);

    // Created on first use, and gone with the application object.
    static PalvenorUpdater& shared();
    // Starts the shared updater with the feed address and the information the application ships,
    // its public key replaced by the standard settings' where they hold one.
    static PalvenorUpdater& start(const std::optional<QUrl>& feedURL, const QVariantMap& infoDictionary);

    explicit PalvenorUpdater(FrameworkFactory factory = &systemFramework, QObject* parent = nullptr);
    ~PalvenorUpdater() override;

    // Does nothing once a framework exists; a configuration that fails the check leaves the
    // updater disabled, and a later call may try again.
    void startWith(const std::optional<QUrl>& feedURL, const QVariantMap& infoDictionary);
    void checkForUpdates();

    bool canCheckForUpdates() const { return canCheckForUpdates_; }
    std::optional<QDateTime> lastUpdateCheckDate() const { return lastUpdateCheckDate_; }
    std::optional<QString> pendingUpdateVersion() const { return pendingUpdateVersion_; }
    std::optional<QString> pendingUpdateTitle() const;
    bool isRunning() const { return isRunning_; }
    std::optional<QString> disabledReason() const { return disabledReason_; }
    bool automaticallyChecksForUpdates() const;
    void setAutomaticallyChecksForUpdates(bool automatically);

    ActivationPolicy activationPolicy() const { return activationPolicy_; }
    void setActivationPolicy(ActivationPolicy policy) { activationPolicy_ = policy; }

    // The machinery once started, for the update window; none before.
    UpdateFramework* controller() const { return controller_.get(); }

Q_SIGNALS:
    // One of the published fields changed, or the framework came.
    void changed();

private:
    friend class GentleReminderDelegate;

    template <typename T> void assign(T& field, T value);

    FrameworkFactory factory_;
    bool canCheckForUpdates_ = false;
    std::optional<QDateTime> lastUpdateCheckDate_;
    std::optional<QString> pendingUpdateVersion_;
    bool isRunning_ = false;
    std::optional<QString> disabledReason_ = notStartedReason;
    ActivationPolicy activationPolicy_ = ActivationPolicy::regular;
    std::unique_ptr<GentleReminderDelegate> reminderDelegate_;
    std::unique_ptr<UpdateFramework> controller_;
};

} // namespace palvenor
