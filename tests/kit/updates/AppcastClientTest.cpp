/*
 * Tests finding, downloading and verifying an update against an in-memory transport and a
 * temporary download folder. A test serves a feed and an archive, then lets a client call
 * findUpdate() and pass the item to download(), which either returns the saved file's path or
 * throws. Most failure tests go through refusal(), which turns that outcome into a message to
 * compare. They also look at the folder, since a failed or cancelled download must leave no file
 * there. The parameterised suite repeats the naming test with file system features taken away.
 */
#include "kit/updates/AppcastClient.hpp"
#include "kit/updates/UpdateError.hpp"

#include "FileSystemWithout.hpp"
#include "ReadBackFault.hpp"
#include "UpdateTestSupport.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>

namespace palvenor {
namespace {

using testing::appcast;
using testing::FeedEntry;
using testing::filesIn;
using testing::FileSystemWithout;
using testing::ReadBackFault;

const QString kFeed = QStringLiteral("https://updates.example/app/appcast.xml");
// The last path segment is the name under which the download is saved, so the file names expected
// below follow from it.
const QString kArchive = QStringLiteral("https://downloads.example/App-2.0.0.tar.gz");

// Gives each test its own key, transport and folder. The folder is deleted with the fixture, so
// tests do not see one another's files.
class AppcastClientTest : public ::testing::Test {
protected:
    // 5000 bytes plus the 7 of "the end" make 5007, the size that the messages and the feed edits
    // below spell out.
    AppcastClientTest() : archive_(QByteArray(5000, 'x') + "the end") {}

    // The installed version is 1.0.0, so an item must be newer than that to be offered. The key is
    // a parameter so that a test can verify with one that did not sign the archive.
    AppcastClient client(const QByteArray& publicKey) {
        return AppcastClient(
            transport_, {QUrl(kFeed), publicKey, *SemanticVersion::parse(QStringLiteral("1.0.0")), folder_.path()});
    }
    AppcastClient client() { return client(key_.publicKey()); }

    // Length and signature both fit the bytes, so a test can spoil a single field and know which
    // check refuses the entry.
    FeedEntry signedEntry(const QByteArray& bytes) {
        return {QStringLiteral("2.0.0"), kArchive, qint64(bytes.size()), key_.sign(bytes)};
    }

    void serveFeed(const std::vector<FeedEntry>& entries) { transport_.serve(kFeed, appcast(entries)); }

    // The message of the failure that downloading the feed's update ends in.
    QString refusal(AppcastClient updater) {
        // The two fixed answers, "no update" and "accepted", match no expected message, so a
        // client that finds nothing or lets a bad file through fails the comparison.
        try {
            const auto item = updater.findUpdate({});
            if (!item) return QStringLiteral("no update");
            updater.download(*item, {});
        } catch (const UpdateError& error) {
            return error.message();
        }
        return QStringLiteral("accepted");
    }

    testing::TestKey key_;
    testing::FakeUpdateTransport transport_;
    QTemporaryDir folder_;
    QByteArray archive_;
};

TEST_F(AppcastClientTest, DownloadsAndVerifiesTheNewestUpdate) {
    // The older item comes first and is also newer than 1.0.0, so taking the first acceptable
    // entry would pick the wrong one.
    serveFeed({{QStringLiteral("1.5.0"), QStringLiteral("https://downloads.example/old.tar.gz"), 1, key_.sign("o")},
               signedEntry(archive_)});
    transport_.serve(kArchive, archive_);
    const auto item = client().findUpdate({});
    ASSERT_TRUE(item);
    EXPECT_EQ(item->version, "2.0.0");

    std::vector<qint64> progress;
    // A second client does the download, so nothing may depend on state that the first one kept
    // from finding the item.
    const QString file = client().download(*item, {}, [&](qint64 received, qint64) { progress.push_back(received); });
    EXPECT_EQ(file, folder_.filePath("App-2.0.0.tar.gz"));
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), archive_);
    // The saved archive must not be executable by anyone.
    EXPECT_FALSE(saved.permissions() & (QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther));
    // Exactly one file: the temporary one used during the download has to be gone.
    EXPECT_EQ(filesIn(folder_.path()), QStringList{"App-2.0.0.tar.gz"});
    EXPECT_EQ(progress.back(), archive_.size());
}

TEST_F(AppcastClientTest, NoNewerItemMeansNoUpdate) {
    // The same version as the installed one is not an update.
    serveFeed({{QStringLiteral("1.0.0"), kArchive, 1, key_.sign("a")}});
    EXPECT_FALSE(client().findUpdate({}));
}

TEST_F(AppcastClientTest, RefusesWhatCannotBeTrusted) {
    // One byte changes and the length does not, so the size check passes and the signature has to
    // catch it.
    QByteArray flipped = archive_;
    flipped[10] = 'y';
    const FeedEntry good = signedEntry(archive_);
    FeedEntry unsigned_ = good;
    unsigned_.signature.reset();
    FeedEntry malformed = good;
    // A signature that is present but unusable is refused before the download, with its own
    // message, unlike one that is well formed but does not match.
    malformed.signature = QStringLiteral("bm90IGEgc2lnbmF0dXJl");
    FeedEntry longer = good;
    // The names describe the feed's figure, not the file: here the feed says 5008 for a file of
    // 5007 bytes, which makes the served file the shorter one.
    longer.length = archive_.size() + 1;
    FeedEntry shorter = good;
    shorter.length = archive_.size() - 1;
    FeedEntry plainHttp = good;
    plainHttp.url = QStringLiteral("http://downloads.example/App-2.0.0.tar.gz");
    FeedEntry noLength = good;
    noLength.length.reset();
    FeedEntry huge = good;
    // One byte over the limit: 512 MiB is 536870912 bytes, so the message gives 536870913.
    huge.length = AppcastClient::maximumDownloadSize + 1;
    // A value that holds a placeholder must be printed as it is, not filled in again.
    FeedEntry percent = shorter;
    percent.shortVersion = QStringLiteral("2.0 %2 beta");
    testing::TestKey otherKey;

    const struct {
        const char* name;
        FeedEntry entry;
        QByteArray served;
        QByteArray publicKey;
        QString message;
    } cases[] = {
        {"a flipped byte", good, flipped, key_.publicKey(),
         "The signature of version 2.0.0 does not match the download, so it was discarded."},
        {"a wrong key", good, archive_, otherKey.publicKey(),
         "The signature of version 2.0.0 does not match the download, so it was discarded."},
        {"a missing signature", unsigned_, archive_, key_.publicKey(),
         "Version 2.0.0 is not signed, so it was not downloaded."},
        {"a malformed signature", malformed, archive_, key_.publicKey(),
         "The signature of version 2.0.0 is malformed, so it was not downloaded."},
        {"a file longer than the feed says", shorter, archive_, key_.publicKey(),
         "The download of version 2.0.0 has a different size than the feed gives (5007 bytes, not 5006), so it was "
         "discarded."},
        {"a file shorter than the feed says", longer, archive_, key_.publicKey(),
         "The download of version 2.0.0 has a different size than the feed gives (5007 bytes, not 5008), so it was "
         "discarded."},
        {"an http enclosure", plainHttp, archive_, key_.publicKey(),
         "The download of version 2.0.0 is not an https address: http://downloads.example/App-2.0.0.tar.gz"},
        {"no length", noLength, archive_, key_.publicKey(),
         "The feed gives no size for the download of version 2.0.0."},
        {"a size beyond any release", huge, archive_, key_.publicKey(),
         "The download of version 2.0.0 is too large: the feed gives it 536870913 bytes, more than an update can be "
         "(512 MiB), so it was not downloaded."},
        {"a placeholder in the version", percent, archive_, key_.publicKey(),
         "The download of version 2.0 %2 beta has a different size than the feed gives (5007 bytes, not 5006), so "
         "it was discarded."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        serveFeed({c.entry});
        // The archive is served at the entry's own address, even the http one, so a refusal comes
        // from the client's check and not from a file that could not be fetched.
        transport_.serve(c.entry.url, c.served);
        EXPECT_EQ(refusal(client(c.publicKey)), c.message);
        // Holds for refusals before the download and for files discarded after it. The folder is
        // shared by all the cases, so a leftover would show up at once.
        EXPECT_EQ(filesIn(folder_.path()), QStringList());
    }
}

// What cannot be used is named as the feed writes it.
TEST_F(AppcastClientTest, RefusalsNameWhatTheFeedGives) {
    const FeedEntry good = signedEntry(archive_);
    FeedEntry unparsable = good;
    // The space keeps the address from parsing, so the message has to come from the feed's raw
    // text rather than from a parsed URL.
    unparsable.url = QStringLiteral("https://downloads.example/App 2.0.0.tar.gz");
    FeedEntry noAddress = good;
    noAddress.url.clear();
    // The sizes are edited in the feed's text because FeedEntry holds a 64-bit number, which ends
    // near 9.2 × 10^18 and can hold neither the twenty-digit value nor "big". The edit relies on
    // the feed writing length="5007" exactly; otherwise nothing would be replaced and the result
    // would be "accepted". The spaces around the large number must not reach the message.
    const struct {
        const char* name;
        QByteArray feed;
        QString message;
    } cases[] = {
        {"an address that does not parse", appcast({unparsable}),
         "The download of version 2.0.0 is not an https address: https://downloads.example/App 2.0.0.tar.gz"},
        {"no address", appcast({noAddress}), "The feed gives no address for the download of version 2.0.0."},
        {"a size no 64-bit count holds",
         appcast({good}).replace("length=\"5007\"", "length=\" 99999999999999999999 \""),
         "The download of version 2.0.0 is too large: the feed gives it 99999999999999999999 bytes, more than an "
         "update can be (512 MiB), so it was not downloaded."},
        {"a size that is no number", appcast({good}).replace("length=\"5007\"", "length=\"big\""),
         "The feed gives no size for the download of version 2.0.0."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        transport_.serve(kFeed, c.feed);
        EXPECT_EQ(refusal(client()), c.message);
    }
}

TEST_F(AppcastClientTest, AFolderThatCannotBeMadeSaysWhy) {
    // A plain file stands where the parent folder should be, so creating the folder fails with
    // ENOTDIR. Unlike a missing permission, this also stops a test run as root.
    QFile blocker(folder_.filePath("not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString downloads = folder_.filePath("not-a-folder/downloads");
    serveFeed({signedEntry(archive_)});
    transport_.serve(kArchive, archive_);
    AppcastClient updater(transport_,
                          {QUrl(kFeed), key_.publicKey(), *SemanticVersion::parse(QStringLiteral("1.0.0")), downloads});
    // The reason is built with strerror() so that it matches the system's wording. Both values go
    // into one arg() call, so a percent sign in the path is not taken for a placeholder.
    EXPECT_EQ(refusal(updater), QStringLiteral("Could not create the download folder %1: %2")
                                    .arg(downloads, QString::fromLocal8Bit(std::strerror(ENOTDIR))));
}

TEST_F(AppcastClientTest, RefusesAnHttpFeedAndOneThatDoesNotParse) {
    AppcastClient http(transport_, {QUrl("http://updates.example/appcast.xml"), key_.publicKey(),
                                    *SemanticVersion::parse(QStringLiteral("1.0")), folder_.path()});
    EXPECT_EQ(refusal(http), "The update feed is not an https address: http://updates.example/appcast.xml");
    // The address is refused before anything is fetched. This must be checked before the next
    // part, which does request a feed.
    EXPECT_TRUE(transport_.requested().isEmpty());

    transport_.serve(kFeed, "<rss><channel><item>");
    // Just the start is compared, since the rest is the parser's own description of the error.
    EXPECT_TRUE(refusal(client()).startsWith("The update feed could not be read: "));
}

TEST_F(AppcastClientTest, CancellingMidDownloadLeavesNoFile) {
    serveFeed({signedEntry(archive_)});
    transport_.serve(kArchive, archive_);
    const auto item = client().findUpdate({});
    std::stop_source stop;
    QStringList duringDownload;
    EXPECT_THROW(client().download(*item, stop.get_token(),
                                   [&](qint64, qint64) {
                                       // The folder is listed before the stop is requested, while
                                       // the download is still under way, to see what a partial
                                       // file looks like from outside.
                                       duringDownload = filesIn(folder_.path());
                                       stop.request_stop();
                                   }),
                 UpdateCancelled);
    // The partial file is at most a hidden temporary one (the system may keep it unnamed).
    for (const QString& name : duringDownload) EXPECT_TRUE(name.startsWith(".palvenor-update-")) << qPrintable(name);
    EXPECT_EQ(filesIn(folder_.path()), QStringList());
}

// The signature is checked over the file as the disk gives it back: a failing disk, or a file
// shortened under the check, is the download's failure, and no file is left.
TEST_F(AppcastClientTest, ADownloadThatCannotBeReadBackFailsAndLeavesNoFile) {
    serveFeed({signedEntry(archive_)});
    transport_.serve(kArchive, archive_);
    const std::pair<ReadBackFault::Kind, QString> cases[] = {
        {ReadBackFault::Kind::shortened,
         "The download of version 2.0.0 was shortened on disk before its signature could be checked, so it was "
         "discarded."},
        {ReadBackFault::Kind::ioError,
         "The download of version 2.0.0 could not be read back to check its signature (Input/output error), so it "
         "was discarded."},
    };
    for (const auto& [kind, message] : cases) {
        SCOPED_TRACE(qPrintable(message));
        // A named object, so that the fault lasts until the end of the loop body and covers the
        // whole refusal() call; a temporary would be gone by the next statement.
        const ReadBackFault fault(kind);
        EXPECT_EQ(refusal(client()), message);
        EXPECT_EQ(filesIn(folder_.path()), QStringList());
    }
}

// On every kind of file system: one that refuses to replace in a rename, one that only makes hard
// links, and one without either (some FUSE ones), where the verified file is copied to its name.
class AppcastClientOnFileSystem : public AppcastClientTest,
                                  public ::testing::WithParamInterface<std::optional<FileSystemWithout::Missing>> {
protected:
    // Without a parameter the real file system is used as it is. Otherwise the restriction is set
    // up here, before the test body runs, and lasts as long as the fixture.
    AppcastClientOnFileSystem() {
        if (GetParam()) fileSystem_.emplace(*GetParam());
    }

    std::optional<FileSystemWithout> fileSystem_;
};

INSTANTIATE_TEST_SUITE_P(FileSystems, AppcastClientOnFileSystem,
                         ::testing::Values(std::nullopt, FileSystemWithout::Missing::noReplaceRename,
                                           FileSystemWithout::Missing::noReplaceRenameAndHardLinks),
                         [](const auto& info) -> std::string {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and each must be unique within the suite.
                             if (!info.param) return "complete";
                             return *info.param == FileSystemWithout::Missing::noReplaceRename ? "hardLinksOnly"
                                                                                               : "noHardLinks";
                         });

TEST_P(AppcastClientOnFileSystem, NeverReplacesOrWritesThroughWhatHoldsTheName) {
    serveFeed({signedEntry(archive_)});
    transport_.serve(kArchive, archive_);
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath("outside");
    // The names App-2.0.0.tar.gz and those with -2, -3 and -4 are all taken before the download,
    // so the first free one is -5. The number goes before the whole ".tar.gz" ending.
    QFile existing(folder_.filePath("App-2.0.0-2.tar.gz"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("mine");
    existing.close();
    // A link to nothing, a file, a link to a file outside and a folder each keep their name.
    ASSERT_TRUE(QFile::link(elsewhere.filePath("nothing"), folder_.filePath("App-2.0.0.tar.gz")));
    // Copied before the link to it is made, so that "outside" holds "mine" and a write through the
    // link would be noticed.
    ASSERT_TRUE(QFile::copy(existing.fileName(), outside));
    ASSERT_TRUE(QFile::link(outside, folder_.filePath("App-2.0.0-3.tar.gz")));
    ASSERT_TRUE(QDir(folder_.path()).mkdir("App-2.0.0-4.tar.gz"));

    EXPECT_EQ(client().download(*client().findUpdate({}), {}), folder_.filePath("App-2.0.0-5.tar.gz"));
    // The target of the dangling link still does not exist, so nothing was written through it.
    EXPECT_FALSE(QFileInfo::exists(elsewhere.filePath("nothing")));
    for (const QString& file : {existing.fileName(), outside}) {
        QFile kept(file);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), "mine");
    }
    QFile saved(folder_.filePath("App-2.0.0-5.tar.gz"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), archive_);
    // The dangling link and the folder are not in this list, as filesIn() does not report them. No
    // temporary file remains, whichever way the file got its name.
    EXPECT_EQ(filesIn(folder_.path()), QStringList({"App-2.0.0-2.tar.gz", "App-2.0.0-3.tar.gz", "App-2.0.0-5.tar.gz"}));
}

TEST(UpdateFileNameTest, KeepsOnlyASafeName) {
    // The query is not part of the name.
    EXPECT_EQ(updateFileName(QUrl("https://d.example/a/App-1.2.tar.gz?x=1")), "App-1.2.tar.gz");
    // The encoded slashes are decoded before the last segment is taken, so "../../.bashrc" gives
    // ".bashrc", and the leading dot is then dropped so the file is not hidden.
    EXPECT_EQ(updateFileName(QUrl("https://d.example/a/..%2F..%2F.bashrc")), "bashrc");
    // An address that ends in a slash has no last segment, so a fixed name is used.
    EXPECT_EQ(updateFileName(QUrl("https://d.example/dir/")), "update");
    // %C3%A9 is an accented e and %20 a space. Both are dropped rather than replaced, which joins
    // the two words.
    EXPECT_EQ(updateFileName(QUrl("https://d.example/K%C3%A9stravo%20setup.bin")), "Kstravosetup.bin");
}

} // namespace
} // namespace palvenor
