#pragma once

// One running program per user: a lock file in the user's data folder, held for the program's
// life. A lock left behind by a program that died is taken over.

#include <QLockFile>
#include <QString>

#include <memory>

namespace kestravo {

class InstanceLock {
public:
    // "$XDG_DATA_HOME/Kestravo/kestravo.lock"; none without a data folder.
    static QString defaultPath();

    // Tries to take the lock at once; creates the folder (for this user only) when missing.
    explicit InstanceLock(const QString& path);

    // False when another running program holds it (or it could not be written).
    bool isHeld() const { return held_; }

private:
    std::unique_ptr<QLockFile> file_;
    bool held_ = false;
};

}
