/*
 * Tests the settings wrapper on two files in a temporary folder, one for the current settings and
 * one for the earlier ones. Values are written in batches of key and optional value, where nullopt
 * removes the key, and typed reads fall back to a default when the text does not fit. Migration is
 * checked as a one-time copy guarded by a flag in the current file, and captured Qt warnings show
 * which writes get reported.
 */
#include "app/platform/UserDefaults.hpp"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <thread>

#include "support/QtWarnings.hpp"

namespace kestravo {
namespace {

class UserDefaultsTest : public ::testing::Test {
protected:
    // Declared first because both paths below are built from it.
    QTemporaryDir folder;
    UserDefaults current{folder.filePath(QStringLiteral("Kestravo/Kestravo.conf"))};
    UserDefaults earlier{folder.filePath(QStringLiteral("com.kestravo.app.conf"))};
};

TEST_F(UserDefaultsTest, TypedReadsOfStoredTexts) {
    current.writeAtStartUp({{QStringLiteral("flag"), true},
                   {QStringLiteral("threshold"), 10},
                   {QStringLiteral("negative"), QStringLiteral("-3")},
                   {QStringLiteral("word"), QStringLiteral("ten")}});
    // A second object on the same file must see what the first one wrote. At the end the roles
    // swap: this one removes a key and the first must notice.
    const UserDefaults reread(current.file());
    EXPECT_TRUE(reread.boolValue(QStringLiteral("flag")));
    EXPECT_FALSE(reread.boolValue(QStringLiteral("absent")));
    // "ten" is neither a boolean nor an integer, so it reads as false here and as 0 below, while
    // string still returns the text.
    EXPECT_FALSE(reread.boolValue(QStringLiteral("word")));
    EXPECT_EQ(reread.integer(QStringLiteral("threshold")), 10);
    EXPECT_EQ(reread.integer(QStringLiteral("negative")), -3);
    EXPECT_EQ(reread.integer(QStringLiteral("word")), 0); // not an integer
    EXPECT_EQ(reread.integer(QStringLiteral("absent")), 0);
    EXPECT_EQ(reread.string(QStringLiteral("word")), QStringLiteral("ten"));
    EXPECT_EQ(reread.string(QStringLiteral("absent")), std::nullopt);
    reread.writeAtStartUp({{QStringLiteral("word"), std::nullopt}});
    EXPECT_FALSE(current.contains(QStringLiteral("word")));
}

TEST_F(UserDefaultsTest, TheEarlierSettingsAreCopiedOnceWithoutOverwritingCurrentOnes) {
    earlier.writeAtStartUp({{QStringLiteral("a"), 1},
                   {QStringLiteral("b"), 2},
                   {QStringLiteral("Kestravo.selectedCountry"), QStringLiteral("gb")}});
    // "b" is now in both files, 2 in the earlier and 9 in the current one. After migration 9 must
    // still stand, while "a" arrives as 1.
    current.writeAtStartUp({{QStringLiteral("b"), 9}});

    migrateLegacyDefaults(current, earlier);
    EXPECT_EQ(current.integer(QStringLiteral("a")), 1);
    EXPECT_EQ(current.integer(QStringLiteral("b")), 9);
    EXPECT_EQ(current.string(QStringLiteral("Kestravo.selectedCountry")), QStringLiteral("gb"));
    EXPECT_TRUE(current.boolValue(kMigratedLegacyDefaultsKey));

    // A later start copies nothing, even what the earlier settings gained meanwhile.
    earlier.writeAtStartUp({{QStringLiteral("c"), 3}});
    // With "a" removed, a second copy would show itself by bringing back "a" as well as the new
    // "c".
    current.writeAtStartUp({{QStringLiteral("a"), std::nullopt}});
    migrateLegacyDefaults(current, earlier);
    EXPECT_FALSE(current.contains(QStringLiteral("a")));
    EXPECT_FALSE(current.contains(QStringLiteral("c")));
}

TEST_F(UserDefaultsTest, WithoutEarlierSettingsOrUnderTheEarlierIdentityOnlyTheFlagIsSet) {
    migrateLegacyDefaults(current, earlier);
    EXPECT_EQ(current.keys(), QStringList{kMigratedLegacyDefaultsKey});
    // Looking for earlier settings must not create their file.
    EXPECT_FALSE(earlier.exists());

    earlier.writeAtStartUp({{QStringLiteral("a"), 1}});
    // Source and target are the same file here, so its values must survive and the flag joins
    // them.
    migrateLegacyDefaults(earlier, earlier);
    EXPECT_TRUE(earlier.boolValue(kMigratedLegacyDefaultsKey));
    EXPECT_EQ(earlier.integer(QStringLiteral("a")), 1);
}

// A write on the GUI thread would hold the window until the disk has the file: it is reported, which
// fails any test that makes one. Off it, and at start-up, nothing is said.
TEST_F(UserDefaultsTest, AWriteOnTheGuiThreadIsReported) {
    const QString reported = QStringLiteral("written on the GUI thread");
    {
        // The block ends this capture before the next one starts, so the expected warning cannot
        // spoil the later check for silence.
        const testing::QtWarnings warnings;
        // One batch gives one warning that names both keys, including "b", which is only being
        // removed.
        current.write({{QStringLiteral("a"), 1}, {QStringLiteral("b"), std::nullopt}});
        EXPECT_EQ(warnings.containing(reported),
                  QStringList{current.file() + QStringLiteral(" written on the GUI thread (a, b)")});
    }
    const testing::QtWarnings warnings;
    std::thread([this] { current.write({{QStringLiteral("c"), 3}}); }).join();
    current.writeAtStartUp({{QStringLiteral("d"), 4}});
    EXPECT_TRUE(warnings.containing(reported).isEmpty());
    // The reported write still took effect, since "a" is stored along with the two silent writes.
    EXPECT_EQ(current.keys(), (QStringList{QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("d")}));
}

TEST(UserDefaults, TheStandardFilesFollowTheConfigurationFolder) {
    // Only the end of the path is compared, because the folder before it depends on the
    // environment.
    EXPECT_TRUE(UserDefaults::standard().file().endsWith(QStringLiteral("/Kestravo/Kestravo.conf")));
    EXPECT_TRUE(UserDefaults::legacy().file().endsWith(QStringLiteral("/com.kestravo.app.conf")));
}

}
}
