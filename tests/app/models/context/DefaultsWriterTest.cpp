#include "app/context/DefaultsWriter.hpp"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstring>
#include <optional>

#include <sys/inotify.h>
#include <unistd.h>

#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::waitUntil;

// Counts the writes of one file in a folder. The settings file is written whole beside itself and
// moved into place, once per write. The files made beside it are watched too, or the system would
// fold moves that follow one another into one event.
class FileWrites {
public:
    FileWrites(const QString& folder, QString name)
        : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), name_(std::move(name)) {
        inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_CREATE | IN_MOVED_TO);
    }
    ~FileWrites() { ::close(fd_); }
    FileWrites(const FileWrites&) = delete;
    FileWrites& operator=(const FileWrites&) = delete;

    // The writes since the last call.
    int count() const {
        int writes = 0;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t length; (length = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if ((event->mask & IN_MOVED_TO) != 0 && QString::fromLocal8Bit(event->name) == name_) ++writes;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return writes;
    }

private:
    int fd_;
    QString name_;
};

class DefaultsWriterTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    UserDefaults defaults{folder.filePath(QStringLiteral("Kestravo.conf"))};
    BackgroundJobs jobs;
};

TEST_F(DefaultsWriterTest, TheLastValueOfEachKeyReachesTheFileAndNoValueRemovesIt) {
    defaults.set(QStringLiteral("gone"), 1);
    DefaultsWriter writer(defaults, jobs);
    for (int value = 1; value <= 20; ++value) {
        writer.write({{QStringLiteral("app"), value}, {QStringLiteral("gone"), std::nullopt}});
    }
    writer.write({{QStringLiteral("country"), QStringLiteral("de")}});
    // Settings objects of one file in one process share what is being written, so the file is read
    // once the writes are over.
    ASSERT_TRUE(waitUntil([&] { return jobs.unfinished() == 0; }));
    EXPECT_EQ(defaults.string(QStringLiteral("country")), QStringLiteral("de"));
    EXPECT_EQ(defaults.integer(QStringLiteral("app")), 20);
    EXPECT_FALSE(defaults.contains(QStringLiteral("gone")));
}

// The keys of one write land together: the file is written once, with all of them.
TEST_F(DefaultsWriterTest, OneWriteOfSeveralKeysWritesTheFileOnce) {
    defaults.set(QStringLiteral("gone"), 1);
    const FileWrites writes(folder.path(), QStringLiteral("Kestravo.conf"));
    writes.count();
    DefaultsWriter writer(defaults, jobs);
    writer.write({{QStringLiteral("app"), 7},
                  {QStringLiteral("country"), QStringLiteral("de")},
                  {QStringLiteral("gone"), std::nullopt}});
    ASSERT_TRUE(waitUntil([&] { return jobs.unfinished() == 0; }));
    EXPECT_EQ(writes.count(), 1);
    EXPECT_EQ(defaults.integer(QStringLiteral("app")), 7);
    EXPECT_EQ(defaults.string(QStringLiteral("country")), QStringLiteral("de"));
    EXPECT_FALSE(defaults.contains(QStringLiteral("gone")));
}

TEST_F(DefaultsWriterTest, WhatStillWaitsWhenTheJobsHaveEndedIsWrittenAsTheWriterGoes) {
    {
        DefaultsWriter writer(defaults, jobs);
        jobs.shutdown();
        writer.write({{QStringLiteral("app"), 7}});
        EXPECT_FALSE(defaults.contains(QStringLiteral("app")));
    }
    EXPECT_EQ(defaults.integer(QStringLiteral("app")), 7);
}

}
}
