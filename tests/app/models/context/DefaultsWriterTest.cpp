#include "app/context/DefaultsWriter.hpp"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <optional>

#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::waitUntil;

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
    // One batch writes its keys in turn, so no single key tells that the batch is done.
    ASSERT_TRUE(waitUntil([&] { return jobs.unfinished() == 0; }));
    EXPECT_EQ(defaults.string(QStringLiteral("country")), QStringLiteral("de"));
    EXPECT_EQ(defaults.integer(QStringLiteral("app")), 20);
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
