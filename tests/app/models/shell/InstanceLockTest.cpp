/*
 * Checks the lock file that keeps a second copy of the program off the same data folder.
 * Constructing an InstanceLock tries to take the lock, creating the folder if needed, and
 * destroying it lets go. A lock counts as taken only if its holder is shown to be alive on this
 * host; otherwise it is taken over. Any other obstacle gives the failed state with a text that
 * says why.
 */
#include "app/shell/InstanceLock.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>

#include <unistd.h>

namespace kestravo {
namespace {

using State = InstanceLock::State;

// The subfolder does not exist in a new temporary folder. Tests that place a lock file beforehand
// have to create it themselves.
QString lockPath(const QTemporaryDir& folder) { return folder.filePath(QStringLiteral("Kestravo/kestravo.lock")); }

void writeLockFile(const QString& path, const QByteArray& contents) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

// A process id no process has: ids stay below the kernel's maximum.
QByteArray deadProcessId() {
    // Linux gives out ids below pid_max, so the number itself is never in use. The fallback is 2
    // to the power of 22, the highest limit Linux allows.
    QFile max(QStringLiteral("/proc/sys/kernel/pid_max"));
    return max.open(QIODevice::ReadOnly) ? max.readAll().trimmed() : QByteArray("4194304");
}

TEST(InstanceLockTest, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
    QTemporaryDir folder;
    const QString path = lockPath(folder);
    {
        // The block ends the life of both locks before the final check, which then finds the path
        // free.
        const InstanceLock first(path);
        ASSERT_TRUE(first.isHeld());
        // The mask covers the group and other bits of Qt's permissions, so the folder must be open
        // to its owner alone.
        EXPECT_EQ(QFileInfo(QFileInfo(path).absolutePath()).permissions() & 0x0077, 0);
        const InstanceLock second(path);
        EXPECT_EQ(second.state(), State::heldByRunningCopy);
        // A running copy is an ordinary answer and not an error, so there is no failure text.
        EXPECT_TRUE(second.failure().isEmpty());
    }
    EXPECT_TRUE(InstanceLock(path).isHeld());
}

TEST(InstanceLockTest, ALockWhoseHolderIsNotShownAliveOnThisHostIsTakenOver) {
    // This process is certainly alive, so in the case with another host only the host name can
    // make the lock stale.
    const QByteArray self = QByteArray::number(QCoreApplication::applicationPid());
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    const struct {
        const char* what;
        QByteArray contents;
    } cases[] = {
        {"empty", ""},
        {"garbage", "\x01\x02 not a lock\n\n"},
        {"a holder that died", deadProcessId() + "\nKestravo\n" + host + "\n"},
        {"a holder on another host", self + "\nKestravo\nanother-host.example\n"},
    };
    for (const auto& stale : cases) {
        QTemporaryDir folder;
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Kestravo")));
        writeLockFile(lockPath(folder), stale.contents);
        const InstanceLock lock(lockPath(folder));
        EXPECT_TRUE(lock.isHeld()) << stale.what;
        // After the takeover the lock must really be in force: another attempt while it is held is
        // refused.
        EXPECT_EQ(InstanceLock(lockPath(folder)).state(), State::heldByRunningCopy) << stale.what;
    }
}

TEST(InstanceLockTest, AnotherFailureSaysWhyInsteadOfClaimingAnotherCopyRuns) {
    QTemporaryDir folder;
    QFile blocker(folder.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    // The path leads through a plain file, so the data folder cannot be created.
    const InstanceLock lock(folder.filePath(QStringLiteral("blocker/Kestravo/kestravo.lock")));
    EXPECT_EQ(lock.state(), State::failed);
    EXPECT_TRUE(lock.failure().contains(QStringLiteral("could not create its data folder"))) << lock.failure().toStdString();
}

TEST(InstanceLockTest, AFolderThatCannotBeWrittenSaysSo) {
    if (geteuid() == 0) GTEST_SKIP() << "file modes do not bind root";
    // An empty leftover would normally be taken over, but that means changing the folder, so both
    // rounds must fail with the same reason.
    for (const bool leftover : {false, true}) {
        QTemporaryDir folder;
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Kestravo")));
        if (leftover) writeLockFile(lockPath(folder), "");
        const QString data = QFileInfo(lockPath(folder)).absolutePath();
        QFile::setPermissions(data, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const InstanceLock lock(lockPath(folder));
        // Write access is given back before the checks, so that the temporary folder can delete
        // its contents.
        QFile::setPermissions(data, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        EXPECT_EQ(lock.state(), State::failed) << leftover;
        EXPECT_TRUE(lock.failure().contains(QStringLiteral("not allowed to write"))) << lock.failure().toStdString();
    }
}

}
}
