#pragma once

// One running program per user: a lock file in the user's data folder, held for the program's
// life. A lock whose holder cannot be shown alive on this host (it died, it ran on another host
// sharing the home folder, or the file holds no readable holder) is taken over.

#include <QLockFile>
#include <QString>

#include <memory>

namespace kestravo {

class InstanceLock {
public:
    enum class State {
        held,
        // A running program on this host holds it.
        heldByRunningCopy,
        // It could not be taken for another reason; `failure()` says which.
        failed,
    };

    // "$XDG_DATA_HOME/Kestravo/kestravo.lock"; none without a data folder.
    static QString defaultPath();

    // Tries to take the lock at once; creates the folder (for this user only) when missing.
    explicit InstanceLock(const QString& path);

    State state() const { return state_; }
    bool isHeld() const { return state_ == State::held; }
    // Why the lock could not be taken, as a sentence; empty unless `failed`.
    const QString& failure() const { return failure_; }

private:
    bool holderIsAlive() const;
    QString failureText() const;

    std::unique_ptr<QLockFile> file_;
    State state_ = State::failed;
    QString failure_;
};

}
