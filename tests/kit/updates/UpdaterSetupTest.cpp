/*
 * Checks how an updater's configuration is decided before any download: the feed address built
 * from an application id, the choice between a ready and a disabled setup, and the settings laid
 * over the shipped information. The last two meet in one map keyed by the same names, so an
 * overlaid map has the form that the setup check reads. Nothing here contacts a server.
 */
#include "kit/updates/UpdaterSetup.hpp"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace palvenor {
namespace {

const QUrl kBase(QStringLiteral("https://site.example/updates/"));

TEST(PalvenorUpdateFeedTest, AppIdsOfLowerCaseLettersDigitsAndDashesHaveAFeed) {
    EXPECT_EQ(PalvenorUpdateFeed::url(QStringLiteral("kestravo"), kBase),
              QUrl("https://site.example/updates/kestravo/appcast.xml"));
    EXPECT_TRUE(PalvenorUpdateFeed::url(QStringLiteral("app-2"), kBase));
    // A dash may end an id but not begin one, as the refused list shows with a leading dash.
    EXPECT_TRUE(PalvenorUpdateFeed::url(QStringLiteral("a-"), kBase));
    // An id becomes a folder in the address, so a slash, a blank, a capital, an underscore or an
    // accented letter gives no feed at all.
    for (const QString& id : {QStringLiteral("-app"), QString(), QStringLiteral("Kestravo"), QStringLiteral("my_app"),
                              QStringLiteral("café"), QStringLiteral("a/b"), QStringLiteral("a b")}) {
        EXPECT_FALSE(PalvenorUpdateFeed::url(id, kBase)) << qPrintable(id);
    }
    EXPECT_EQ(PalvenorUpdateFeed::base().scheme(), "https");
    EXPECT_EQ(PalvenorUpdateFeed::base().path(), "/updates/");
}

TEST(UpdaterSetupTest, ChecksTheFeedAndTheKey) {
    // Any 32 bytes will do, since these cases never verify a signature.
    const QString key = QString(QByteArray(32, 'k').toBase64());
    const QVariantMap withKey{{UpdaterInfoKeys::publicKey, key}};
    // The reason is compared as part of the expected value, so a change of wording in the setup
    // code must be repeated here.
    const QString badKey =
        QStringLiteral("PalvenorUpdatePublicKey is a placeholder or not a base64 ed25519 public key.");
    // Each case changes one thing against a setup that would be ready. Without a given feed the
    // address comes from the information, trimmed of blanks, and a blank entry counts as none.
    // QUrl lowers the scheme while parsing, so HTTPS is accepted. Keys of 31, 32 and 33 bytes all
    // take 44 base64 characters, so only the decoded length can tell them apart. Blanks around a
    // key are dropped, but a line break inside it is refused.
    const struct {
        const char* name;
        std::optional<QUrl> feed;
        QVariantMap info;
        UpdaterSetup expected;
    } cases[] = {
        {"capital scheme", QUrl("HTTPS://h.example/x"), withKey, UpdaterSetup::ready(QUrl("https://h.example/x"))},
        {"plain http", QUrl("http://h.example/x"), withKey,
         UpdaterSetup::disabled(QStringLiteral("Feed URL must be https: http://h.example/x"))},
        {"no host", QUrl("https:///x"), withKey,
         UpdaterSetup::disabled(QStringLiteral("Feed URL must be https: https:///x"))},
        {"feed from the information",
         std::nullopt,
         {{UpdaterInfoKeys::feedURL, QStringLiteral(" https://h.example/f \n")}, {UpdaterInfoKeys::publicKey, key}},
         UpdaterSetup::ready(QUrl("https://h.example/f"))},
        {"blank feed entry",
         std::nullopt,
         {{UpdaterInfoKeys::feedURL, QStringLiteral("   ")}, {UpdaterInfoKeys::publicKey, key}},
         UpdaterSetup::disabled(QStringLiteral("This build has no update feed address."))},
        {"missing key",
         QUrl("https://h.example/x"),
         {},
         UpdaterSetup::disabled(QStringLiteral("This build has no update signing key."))},
        {"key that is no text",
         QUrl("https://h.example/x"),
         {{UpdaterInfoKeys::publicKey, 7}},
         UpdaterSetup::disabled(QStringLiteral("This build has no update signing key."))},
        {"31 bytes",
         QUrl("https://h.example/x"),
         {{UpdaterInfoKeys::publicKey, QString(QByteArray(31, 'k').toBase64())}},
         UpdaterSetup::disabled(badKey)},
        {"33 bytes",
         QUrl("https://h.example/x"),
         {{UpdaterInfoKeys::publicKey, QString(QByteArray(33, 'k').toBase64())}},
         UpdaterSetup::disabled(badKey)},
        {"a placeholder",
         QUrl("https://h.example/x"),
         {{UpdaterInfoKeys::publicKey, QStringLiteral("REPLACE_ME")}},
         UpdaterSetup::disabled(badKey)},
        {"key with a line break inside",
         QUrl("https://h.example/x"),
         {{UpdaterInfoKeys::publicKey, key.left(20) + "\n" + key.mid(20)}},
         UpdaterSetup::disabled(badKey)},
        {"key with blanks around",
         QUrl("https://h.example/x"),
         {{UpdaterInfoKeys::publicKey, " " + key + "\n"}},
         UpdaterSetup::ready(QUrl("https://h.example/x"))},
    };
    for (const auto& c : cases) {
        // The name is printed on failure, because the rows share one assertion and would otherwise
        // look alike.
        EXPECT_EQ(UpdaterSetup::resolve(c.feed, c.info), c.expected) << c.name;
    }
}

TEST(UpdaterSetupTest, TheSettingsMayReplaceTheShippedKey) {
    QTemporaryDir folder;
    // The file lies in a temporary folder and does not exist yet, so the first comparison sees
    // settings without a key.
    PalvenorSettingsFile settings(folder.filePath("settings.ini"));
    const QVariantMap shipped{{UpdaterInfoKeys::publicKey, QStringLiteral("shipped")},
                              {UpdaterInfoKeys::feedURL, QStringLiteral("https://h.example/f")}};
    // With nothing set, the shipped map must come back unchanged, not with an empty key laid over
    // it.
    EXPECT_EQ(UpdaterSetup::withSettings(shipped, settings), shipped);
    settings.setValue(UpdaterInfoKeys::publicKey, QStringLiteral("mine"));
    const QVariantMap replaced = UpdaterSetup::withSettings(shipped, settings);
    // Neither text is a valid key; overlaying does not judge the value, which is left to the setup
    // check.
    EXPECT_EQ(replaced.value(UpdaterInfoKeys::publicKey), "mine");
    EXPECT_EQ(replaced.value(UpdaterInfoKeys::feedURL), "https://h.example/f");
}

} // namespace
} // namespace palvenor
