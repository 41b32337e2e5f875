/*
 * Checks what start-up ends with after StartUpOpening::open is given a lock path and a database
 * path: both opened, the lock refused and no engine, or no lock and an in-memory engine.
 */
#include "app/shell/StartUpOpening.hpp"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>

namespace kestravo {
namespace {

namespace fs = std::filesystem;

class StartUpOpeningTest : public ::testing::Test {
protected:
    // The Kestravo subfolder is not created here, so taking the lock or opening the database has
    // to create it.
    QString lockPath() const { return folder.filePath(QStringLiteral("Kestravo/kestravo.lock")); }
    fs::path databaseFile() const { return folder.filePath(QStringLiteral("Kestravo/kestravo.sqlite")).toStdString(); }

    QTemporaryDir folder;
};

TEST_F(StartUpOpeningTest, TheLockIsTakenThenTheDatabaseIsOpened) {
    const StartUpOpening opening = StartUpOpening::open(lockPath(), databaseFile());
    ASSERT_TRUE(opening.lock);
    EXPECT_TRUE(opening.lock->isHeld());
    ASSERT_TRUE(opening.engine);
    EXPECT_FALSE(opening.engine->fallbackReason);
    EXPECT_TRUE(fs::exists(databaseFile()));
}

// A second start finds the first one's lock first: it never opens, nor creates, the database the
// running copy has open.
TEST_F(StartUpOpeningTest, AStartThatFindsARunningCopyLeavesTheDatabaseAlone) {
    // This lock must live until the test ends; released earlier, the second start would take it.
    const InstanceLock running(lockPath());
    ASSERT_TRUE(running.isHeld());
    const StartUpOpening opening = StartUpOpening::open(lockPath(), databaseFile());
    ASSERT_TRUE(opening.lock);
    EXPECT_EQ(opening.lock->state(), InstanceLock::State::heldByRunningCopy);
    EXPECT_FALSE(opening.engine);
    EXPECT_FALSE(fs::exists(databaseFile()));
}

TEST_F(StartUpOpeningTest, WithoutADataFolderThereIsNoLockAndTheDatabaseIsInMemory) {
    const StartUpOpening opening = StartUpOpening::open(QString(), std::nullopt);
    EXPECT_FALSE(opening.lock);
    ASSERT_TRUE(opening.engine);
    // The fallback reason tells this engine from one opened on disk, where it is empty.
    EXPECT_TRUE(opening.engine->fallbackReason);
}

}
}
