#include "app/platform/UserDefaults.hpp"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace kestravo {
namespace {

class UserDefaultsTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    UserDefaults current{folder.filePath(QStringLiteral("Kestravo/Kestravo.conf"))};
    UserDefaults earlier{folder.filePath(QStringLiteral("com.kestravo.app.conf"))};
};

TEST_F(UserDefaultsTest, TypedReadsOfStoredTexts) {
    current.set(QStringLiteral("flag"), true);
    current.set(QStringLiteral("threshold"), 10);
    current.set(QStringLiteral("negative"), QStringLiteral("-3"));
    current.set(QStringLiteral("word"), QStringLiteral("ten"));
    const UserDefaults reread(current.file());
    EXPECT_TRUE(reread.boolValue(QStringLiteral("flag")));
    EXPECT_FALSE(reread.boolValue(QStringLiteral("absent")));
    EXPECT_FALSE(reread.boolValue(QStringLiteral("word")));
    EXPECT_EQ(reread.integer(QStringLiteral("threshold")), 10);
    EXPECT_EQ(reread.integer(QStringLiteral("negative")), -3);
    EXPECT_EQ(reread.integer(QStringLiteral("word")), 0); // not an integer
    EXPECT_EQ(reread.integer(QStringLiteral("absent")), 0);
    EXPECT_EQ(reread.string(QStringLiteral("word")), QStringLiteral("ten"));
    EXPECT_EQ(reread.string(QStringLiteral("absent")), std::nullopt);
    reread.remove(QStringLiteral("word"));
    EXPECT_FALSE(current.contains(QStringLiteral("word")));
}

TEST_F(UserDefaultsTest, TheEarlierSettingsAreCopiedOnceWithoutOverwritingCurrentOnes) {
    earlier.set(QStringLiteral("a"), 1);
    earlier.set(QStringLiteral("b"), 2);
    earlier.set(QStringLiteral("Kestravo.selectedCountry"), QStringLiteral("gb"));
    current.set(QStringLiteral("b"), 9);

    migrateLegacyDefaults(current, earlier);
    EXPECT_EQ(current.integer(QStringLiteral("a")), 1);
    EXPECT_EQ(current.integer(QStringLiteral("b")), 9);
    EXPECT_EQ(current.string(QStringLiteral("Kestravo.selectedCountry")), QStringLiteral("gb"));
    EXPECT_TRUE(current.boolValue(kMigratedLegacyDefaultsKey));

    // A later start copies nothing, even what the earlier settings gained meanwhile.
    earlier.set(QStringLiteral("c"), 3);
    current.remove(QStringLiteral("a"));
    migrateLegacyDefaults(current, earlier);
    EXPECT_FALSE(current.contains(QStringLiteral("a")));
    EXPECT_FALSE(current.contains(QStringLiteral("c")));
}

TEST_F(UserDefaultsTest, WithoutEarlierSettingsOrUnderTheEarlierIdentityOnlyTheFlagIsSet) {
    migrateLegacyDefaults(current, earlier);
    EXPECT_EQ(current.keys(), QStringList{kMigratedLegacyDefaultsKey});
    EXPECT_FALSE(earlier.exists());

    earlier.set(QStringLiteral("a"), 1);
    migrateLegacyDefaults(earlier, earlier);
    EXPECT_TRUE(earlier.boolValue(kMigratedLegacyDefaultsKey));
    EXPECT_EQ(earlier.integer(QStringLiteral("a")), 1);
}

TEST(UserDefaults, TheStandardFilesFollowTheConfigurationFolder) {
    EXPECT_TRUE(UserDefaults::standard().file().endsWith(QStringLiteral("/Kestravo/Kestravo.conf")));
    EXPECT_TRUE(UserDefaults::legacy().file().endsWith(QStringLiteral("/com.kestravo.app.conf")));
}

}
}
