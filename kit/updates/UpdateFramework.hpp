#pragma once

#include "kit/updates/Appcast.hpp"
#include "kit/updates/UpdateSession.hpp"

#include <QDateTime>
#include <QObject>

#include <optional>

namespace palvenor {

// What the kit's updater asks of the machinery that checks, downloads and verifies updates, and
// the callbacks through which that machinery lets the kit announce an update itself.
class UpdateFramework : public QObject {
    Q_OBJECT

public:
    class UserInterfaceDelegate {
    public:
        virtual ~UserInterfaceDelegate() = default;
        virtual bool supportsGentleScheduledUpdateReminders() const = 0;
        // Whether the update window should show an update that a scheduled check found.
        virtual bool shouldHandleShowingScheduledUpdate(const AppcastItem& item, bool immediateFocus) const = 0;
        virtual void willHandleShowingUpdate(bool handleShowingUpdate, const AppcastItem& item) = 0;
        virtual void didGiveUserAttentionToUpdate() = 0;
        virtual void willFinishUpdateSession() = 0;
    };

    using QObject::QObject;

    // Throws UpdateError when the framework cannot run.
    virtual void start() = 0;
    virtual bool canCheckForUpdates() const = 0;
    virtual std::optional<QDateTime> lastUpdateCheckDate() const = 0;
    virtual bool automaticallyChecksForUpdates() const = 0;
    virtual void setAutomaticallyChecksForUpdates(bool automatically) = 0;
    // A check the user asked for; for an update found by a scheduled check, its download.
    virtual void checkForUpdates() = 0;

    // The cycle the update window shows, and the window's ways to end it.
    virtual const UpdateSession& session() const = 0;
    // Stops a running check or download (which leaves no file), puts a waiting update aside, or
    // closes a cycle that has ended.
    virtual void cancelSession() = 0;

Q_SIGNALS:
    void canCheckForUpdatesChanged(bool canCheck);
    void lastUpdateCheckDateChanged(std::optional<QDateTime> date);
    void automaticallyChecksForUpdatesChanged(bool automatically);
    void sessionChanged();
};

} // namespace palvenor
