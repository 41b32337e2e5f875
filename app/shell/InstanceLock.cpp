/*
 * Takes the lock file that keeps the program to one running copy, and works out why when it
 * cannot. The constructor does the whole job: it makes the folder, tries the lock, and on a
 * conflict asks `holderIsAlive()` whether to give way or take the file over. It leaves the outcome
 * in `state_`, and for a failure also a sentence in `failure_`, so callers only read the result.
 */
#include "app/shell/InstanceLock.hpp"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QSysInfo>

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "store/AppDatabase.hpp"

namespace kestravo {

QString InstanceLock::defaultPath() {
    const auto database = AppDatabase::defaultURL();
    if (!database) return {};
    return QString::fromStdString((database->parent_path() / "kestravo.lock").string());
}

InstanceLock::InstanceLock(const QString& path) : file_(std::make_unique<QLockFile>(path)) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir(folder).exists() && QDir().mkpath(folder)) {
        // Only a folder made by this call is closed to other users; one that was already there
        // keeps its permissions.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // Held for as long as the program runs, so age never makes the lock stale; its holder does.
    file_->setStaleLockTime(0);
    if (file_->tryLock(0)) {
        state_ = State::held;
        return;
    }
    // Other errors, such as a folder that cannot be written, skip the takeover and end as
    // `failed`.
    if (file_->error() == QLockFile::LockFailedError) {
        if (holderIsAlive()) {
            state_ = State::heldByRunningCopy;
            return;
        }
        // A holder that still has the file open keeps its native lock, so it cannot be removed.
        if (file_->removeStaleLockFile() && file_->tryLock(0)) {
            state_ = State::held;
            return;
        }
        // The takeover did not succeed. In a writable folder that points to a holder rather than
        // to missing rights, so it counts as a running copy.
        if (file_->error() == QLockFile::LockFailedError &&
            ::access(QFile::encodeName(folder).constData(), W_OK) == 0) {
            state_ = State::heldByRunningCopy;
            return;
        }
    }
    state_ = State::failed;
    failure_ = failureText();
}

bool InstanceLock::holderIsAlive() const {
    qint64 pid = 0;
    QString host;
    QString application;
    // `kill()` treats zero and negative numbers as process groups, so such a pid must not get that
    // far.
    if (!file_->getLockInfo(&pid, &host, &application) || pid <= 0) return false;
    // A process on another host cannot be seen from here.
    if (host != QSysInfo::machineHostName()) return false;
    // Signal 0 delivers nothing and only checks that the process exists; EPERM means it does,
    // under another user.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

QString InstanceLock::failureText() const {
    const QString folder = QDir::toNativeSeparators(QFileInfo(file_->fileName()).absolutePath());
    if (!QFileInfo(folder).isDir()) {
        return QStringLiteral("Kestravo could not create its data folder %1.").arg(folder);
    }
    // The checks run from the particular cause to the general one, and the first match gives the
    // sentence.
    const QStorageInfo disk(folder);
    if (disk.isValid() && disk.isReadOnly()) {
        return QStringLiteral("Kestravo can't start: its data folder %1 is on a read-only disk.").arg(folder);
    }
    if (disk.isValid() && disk.bytesAvailable() == 0) {
        return QStringLiteral("Kestravo can't start: the disk that holds its data folder %1 is full.").arg(folder);
    }
    if (file_->error() == QLockFile::PermissionError || ::access(QFile::encodeName(folder).constData(), W_OK) != 0) {
        return QStringLiteral("Kestravo can't start: it is not allowed to write to its data folder %1.").arg(folder);
    }
    return QStringLiteral("Kestravo can't start: it could not create its lock file in %1.").arg(folder);
}

}
