#include "app/context/DefaultsWriter.hpp"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <chrono>
#include <optional>

#include "support/FileWrites.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::waitUntil;

class DefaultsWriterTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    UserDefaults defaults{folder.filePath(QStringLiteral("Kestravo.conf"))};
    const testing::FileWrites writes{folder.path(), QStringLiteral("Kestravo.conf")};
    BackgroundJobs jobs;

    // The turn is over and no job is left, as between two keys a person types.
    bool idleAfterTheTurn() {
        testing::drainEvents();
        return waitUntil([&] { return jobs.unfinished() == 0; });
    }
};

// Without a gathering time, what one turn of the event loop hands over lands in one write of the
// file, made off the GUI thread once the turn is over. Reads see every value at once.
TEST_F(DefaultsWriterTest, OneTurnOfChangesIsOneWriteAfterTheTurnAndReadsSeeThemAtOnce) {
    defaults.writeAtStartUp({{QStringLiteral("gone"), 1}});
    writes.count();
    DefaultsWriter writer(defaults, jobs, std::chrono::milliseconds(0));
    for (int value = 1; value <= 20; ++value) {
        writer.write({{QStringLiteral("app"), value}, {QStringLiteral("gone"), std::nullopt}});
    }
    writer.set(QStringLiteral("country"), QStringLiteral("de"));
    EXPECT_EQ(writes.count(), 0);
    EXPECT_EQ(writer.integer(QStringLiteral("app")), 20);
    EXPECT_EQ(writer.string(QStringLiteral("country")), QStringLiteral("de"));
    EXPECT_FALSE(writer.contains(QStringLiteral("gone")));
    EXPECT_FALSE(writer.settled());

    ASSERT_TRUE(waitUntil([&] { return writer.settled(); }));
    EXPECT_EQ(writes.count(), 1);
    EXPECT_EQ(defaults.integer(QStringLiteral("app")), 20);
    EXPECT_EQ(defaults.string(QStringLiteral("country")), QStringLiteral("de"));
    EXPECT_FALSE(defaults.contains(QStringLiteral("gone")));
}

TEST_F(DefaultsWriterTest, KeysNeverHandedOverAreReadFromTheFile) {
    defaults.writeAtStartUp({{QStringLiteral("stored"), QStringLiteral("yes")}});
    DefaultsWriter writer(defaults, jobs);
    EXPECT_TRUE(writer.boolValue(QStringLiteral("stored")));
    EXPECT_FALSE(writer.contains(QStringLiteral("absent")));
}

// Later turns while a write is under way merge into the next write; the last value stays.
TEST_F(DefaultsWriterTest, LaterTurnsLandInOrderAndTheLastValueStays) {
    DefaultsWriter writer(defaults, jobs, std::chrono::milliseconds(0));
    for (int value = 1; value <= 5; ++value) {
        writer.set(QStringLiteral("app"), value);
        testing::drainEvents();
    }
    ASSERT_TRUE(waitUntil([&] { return writer.settled(); }));
    EXPECT_EQ(defaults.integer(QStringLiteral("app")), 5);
}

// Changes in turns of their own, as keys typed one by one, are gathered into one write, however idle
// the program is between them; what is still gathered at quit, once the jobs have ended, is written
// as the writer goes, and not on the GUI thread either.
TEST_F(DefaultsWriterTest, ChangesOfManyTurnsAreGatheredAndWhatWaitsAtQuitIsWrittenAsTheWriterGoes) {
    {
        DefaultsWriter writer(defaults, jobs, std::chrono::hours(1));
        for (int value = 1; value <= 10; ++value) {
            writer.set(QStringLiteral("app"), value);
            ASSERT_TRUE(idleAfterTheTurn());
        }
        EXPECT_EQ(writes.count(), 0);
        EXPECT_EQ(writer.integer(QStringLiteral("app")), 10);
        jobs.shutdown();
    }
    EXPECT_EQ(writes.count(), 1);
    EXPECT_EQ(defaults.integer(QStringLiteral("app")), 10);
}

}
}
