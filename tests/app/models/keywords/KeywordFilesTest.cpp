// Reading keyword files for import, exporting tracked keywords, and the import preview.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

#include "app/AppStoreWorld.hpp"
#include "app/HangingFile.hpp"
#include "app/keywords/ImportPreviewModel.hpp"
#include "app/keywords/KeywordExport.hpp"
#include "app/keywords/KeywordFileReader.hpp"
#include "app/keywords/KeywordScreenModel.hpp"
#include "app/research/KeywordInspectorViewModel.hpp"
#include "store/TagRepository.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::AppStoreWorld;
using testing::drainEvents;
using testing::HangingFile;
using testing::waitUntil;

constexpr std::int64_t kOwn = 1001;

// Writes in binary mode so that byte order marks, line ends and invalid text reach the reader
// unchanged. The stream is a temporary, closed at the end of its statement, so the file is
// complete when the path is returned.
std::filesystem::path writeBytes(const QTemporaryDir& folder, const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = folder.filePath(QString::fromStdString(name)).toStdString();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// A file that cannot be opened gives an empty string, not an error.
std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

CSVKeyword item(std::string term, std::optional<std::string> store = std::nullopt,
                std::optional<std::string> notes = std::nullopt, std::vector<std::string> tags = {}) {
    return {std::move(term), std::move(store), std::move(notes), std::move(tags)};
}

TEST(KeywordFileReader, ReadsUpToTheLimitAndNothingBeyond) {
    QTemporaryDir folder;
    const std::string line = "keyword\n";
    // Fills the whole limit with letters, then overwrites the first 8 bytes with the header line,
    // so the size stays exactly at the limit. What follows the header is a single line of limit
    // minus 8 letters, far too long for a keyword.
    std::string exact(KeywordFileReader::kSizeLimit, 'a');
    exact.replace(0, line.size(), line);
    const auto atLimit = KeywordFileReader::read(writeBytes(folder, "big.list.csv", exact));
    EXPECT_EQ(atLimit.fileName, "big.list.csv");
    EXPECT_TRUE(atLimit.keywords->keywords.empty());
    EXPECT_EQ(atLimit.keywords->tooLong, 1u) << "read, and its one line is no keyword";

    // One byte more than the file that was just accepted, which pins the limit as inclusive.
    const auto tooLarge = writeBytes(folder, "too.csv", exact + "a");
    std::string message;
    try {
        KeywordFileReader::read(tooLarge);
    } catch (...) {
        // The message is made from the exception in flight, so current_exception() has to be
        // called inside the handler; outside it would give a null pointer.
        message = KeywordFileReader::failureMessage(std::current_exception());
    }
    EXPECT_EQ(message, "The file is larger than 10 MB. Split it into smaller files and import them one at a time.");
}

TEST(KeywordFileReader, EveryFailureHasAMessage) {
    QTemporaryDir folder;
    KeywordFileReader reader;
    std::optional<std::string> message;
    // start() reports through callbacks, so the missing file must arrive as a message there and
    // not as an exception from this call.
    reader.start(
        folder.filePath(QStringLiteral("gone.csv")).toStdString(), {}, [](KeywordFile) {},
        [&](std::string text) { message = std::move(text); });
    ASSERT_TRUE(waitUntil([&] { return message.has_value(); }));
    EXPECT_EQ(*message, "Kestravo couldn\u2019t read the file. Check that it\u2019s a CSV or text file you can open.");
    // An exception the reader does not know falls back to the general message for unreadable
    // files, and its own text "odd" is not shown.
    EXPECT_EQ(KeywordFileReader::failureMessage(std::make_exception_ptr(std::runtime_error("odd"))),
              KeywordCSV::ImportError::unreadable().message());
}

// A FIFO would hold open() until something writes to it, and the read's thread with it: what is
// no regular file is refused at once, and nothing is left running.
TEST(KeywordFileReader, RefusesAFifoAtOnce) {
    QTemporaryDir folder;
    const std::string fifo = folder.filePath(QStringLiteral("keywords.csv")).toStdString();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::optional<std::string> message;
    {
        // The inner scope destroys the reader before the last check, so a read still stuck in
        // open() would show up here.
        KeywordFileReader reader;
        reader.start(fifo, {}, [](KeywordFile) {}, [&](std::string text) { message = std::move(text); });
        EXPECT_TRUE(waitUntil([&] { return message.has_value(); }));
        // Lets a reader that waits in open() go, so that a failure above cannot hang the test.
        ::close(::open(fifo.c_str(), O_RDWR | O_NONBLOCK));
    }
    EXPECT_EQ(message, KeywordCSV::ImportError::unreadable().message());
}

// A read from a share that has gone silent cannot be interrupted: the reader goes at once all the
// same, and what the read brings back when it ends goes nowhere.
TEST(KeywordFileReader, GoesAtOnceWhileAReadHangsAndDropsWhatItBringsBack) {
    HangingFile share;
    // Declared outside the reader's scope, because the callbacks refer to it and the check comes
    // after the reader has gone.
    std::vector<std::string> delivered;
    {
        KeywordFileReader reader(nullptr, share.read());
        reader.start(
            "/share/keywords.csv", {}, [&](KeywordFile file) { delivered.push_back(file.fileName); },
            [&](std::string message) { delivered.push_back(message); });
        // Without this wait the reader could be destroyed before its read began, and the test
        // would not cover a hanging one.
        ASSERT_TRUE(share.waitUntilEntered());
    }
    // The read is still blocked here, which proves that destroying the reader did not wait for it.
    EXPECT_FALSE(share.hasReturned());
    share.answer("alpha\n");
    // The read's thread has ended once its copy of the function has gone.
    ASSERT_TRUE(waitUntil([&] { return share.copies() == 0; }));
    // A delivery could still be queued for this thread after the read has ended, so the event loop
    // is emptied before the list is checked.
    drainEvents();
    EXPECT_TRUE(delivered.empty());
}

TEST(KeywordFileReader, ReadsLatinOneAndEmptyFiles) {
    QTemporaryDir folder;
    // A lone E9 byte before a line break is not valid UTF-8, so the reader has to take the file as
    // Latin-1. The expected term is the same letter in UTF-8, where it takes two bytes.
    EXPECT_EQ(KeywordFileReader::read(writeBytes(folder, "latin.txt", "caf\xE9\n")).keywords->keywords[0].term,
              "caf\u00E9");
    EXPECT_TRUE(KeywordFileReader::read(writeBytes(folder, "empty.csv", "\n  \n")).keywords->count == 0);
}

TEST(KeywordExport, NamesTheFileAfterTheAppAndItsStore) {
    // The slash becomes a dash, as it cannot stand in a file name, and the market key "us~ipad" is
    // shown by its country alone.
    EXPECT_EQ(KeywordExport::defaultFileName("A/B", false, "us~ipad"), "A-B keywords (US).csv");
    EXPECT_EQ(KeywordExport::defaultFileName("A/B", true, "us"), "A-B keywords (all stores).csv");
    EXPECT_EQ(KeywordExport::termsText({}), "");
    TrackedKeywordRow first;
    first.term = "photo";
    TrackedKeywordRow second;
    second.term = "grid";
    EXPECT_EQ(KeywordExport::termsText({first}), "photo");
    EXPECT_EQ(KeywordExport::termsText({first, second}), "photo,grid");
}

class KeywordExportTest : public ::testing::Test {
protected:
    KeywordExportTest() { app = world.addApp(kOwn, "Lumo", true); }

    // Runs the export to its end; the error message when it failed.
    std::optional<std::string> exportTo(const std::filesystem::path& file, bool allStores,
                                        std::vector<TrackedKeywordRow> rows = {}) {
        // An export takes two steps: prepare() gathers the rows and signals, and only then may
        // write() be called. Both ends, written and failed, stop the wait, so a failure returns
        // its message at once instead of running into the timeout.
        KeywordExport exporting(world.container());
        bool ended = false;
        QObject::connect(&exporting, &KeywordExport::prepared, [&] { exporting.write(file); });
        QObject::connect(&exporting, &KeywordExport::written, [&] { ended = true; });
        QObject::connect(&exporting, &KeywordExport::failed, [&] { ended = true; });
        exporting.prepare(allStores, app, "us", std::move(rows));
        // ASSERT_TRUE cannot be used here, because it returns without a value and this function
        // has one to return.
        EXPECT_TRUE(waitUntil([&] { return ended; }));
        return exporting.errorMessage();
    }

    AppStoreWorld world;
    QTemporaryDir folder;
    StoreApp app;
};

TEST_F(KeywordExportTest, AllStoresListsEveryMarketInKeyOrderAndTermsInOrder) {
    // Terms and markets are tracked out of order on purpose. The keys sort as de, us, us~ipad, and
    // within the last one blur comes before zoom, so the expected sequence is foto, photo, blur,
    // zoom.
    world.track(kOwn, {"zoom", "blur"}, "us~ipad");
    world.track(kOwn, {"photo"}, "us");
    world.track(kOwn, {"foto"}, "de");
    const auto file = std::filesystem::path(folder.path().toStdString()) / "out.csv";
    EXPECT_FALSE(exportTo(file, true));
    const std::string text = readBytes(file);
    ASSERT_TRUE(
        text.starts_with("\xEF\xBB\xBF"
                         "Keyword,Store,Platform"));
    // The line break before the term and the comma after it tie the match to a whole first cell,
    // so "foto" cannot match inside another word.
    const auto at = [&](const char* term) { return text.find(std::string("\r\n") + term + ","); };
    EXPECT_LT(at("foto"), at("photo"));
    EXPECT_LT(at("photo"), at("blur"));
    EXPECT_LT(at("blur"), at("zoom"));
}

TEST_F(KeywordExportTest, AnAppWithoutKeywordsGivesTheHeaderAlone) {
    const auto file = std::filesystem::path(folder.path().toStdString()) / "empty.csv";
    EXPECT_FALSE(exportTo(file, true));
    // exportRows() gives the text without a byte order mark; the mark is added when the file is
    // written.
    EXPECT_EQ(readBytes(file), "\xEF\xBB\xBF" + KeywordCSV::exportRows({}));
}

TEST_F(KeywordExportTest, AFailedWriteIsReportedAndLeavesTheOldFile) {
    const auto file = writeBytes(folder, "kept.csv", "old contents");
    // A file-size limit makes the write fail part way, whoever runs the test.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past the limit fails with an error code instead of ending the
    // test process.
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // Sixteen bytes are fewer than the mark and the first three column names (3 + 22), so even an
    // export without rows fails. Only the soft limit is lowered: the hard one stays, since an
    // ordinary process could not raise it again.
    const rlimit small{16, limit.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &small);
    const auto error = exportTo(file, false, {});
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // The signal's handling comes back after the limit, so the low limit never meets the default
    // action. Both are restored before the first ASSERT, which could otherwise leave the function
    // with the process still limited.
    std::signal(SIGXFSZ, previous);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->starts_with("Could not export keywords: ")) << *error;
    EXPECT_EQ(readBytes(file), "old contents");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("kept.csv")})
        << "no temporary file stays behind";
}

TEST_F(KeywordExportTest, AMarketThatCannotBeReadFailsTheExport) {
    world.track(kOwn, {"photo"}, "us");
    // Takes away a table that reading the tracked rows needs, so the failure comes from gathering
    // the rows and not from the file.
    world.database().write([](sql::Connection& c) { c.execute("DROP TABLE keywordTag"); });
    const auto file = std::filesystem::path(folder.path().toStdString()) / "partial.csv";
    const auto error = exportTo(file, true);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->starts_with("Could not export keywords: "));
    // A file without the unreadable market would look like a complete export, so none may be left
    // at all.
    EXPECT_FALSE(std::filesystem::exists(file));
}

// A write to a share that has gone silent: the export goes at once all the same, and says nothing
// when the write ends.
TEST_F(KeywordExportTest, GoesAtOnceWhileAWriteHangs) {
    HangingFile share;
    bool ended = false;
    {
        // The write function is passed in, so the export blocks in it for as long as the test
        // wants, without a real share.
        KeywordExport exporting(world.container(), nullptr, share.write());
        QObject::connect(&exporting, &KeywordExport::prepared, [&] { exporting.write("/share/out.csv"); });
        QObject::connect(&exporting, &KeywordExport::written, [&] { ended = true; });
        QObject::connect(&exporting, &KeywordExport::failed, [&] { ended = true; });
        exporting.prepare(false, app, "us", {});
        ASSERT_TRUE(share.waitUntilEntered());
    }
    // The export has been destroyed by now while its write still blocks, so its destructor cannot
    // have waited for the write.
    EXPECT_FALSE(share.hasReturned());
    share.answer();
    ASSERT_TRUE(waitUntil([&] { return share.copies() == 0; }));
    drainEvents();
    EXPECT_FALSE(ended);
}

// A library made through the window's models, with the longest notes and tags a keyword can bring
// back, is exported, imported into an empty library and exported again, byte for byte.
class KeywordFileRoundTrip : public ::testing::Test {
protected:
    static constexpr const char* kTerm = "photo editor";

    // One complete program with its own database. The environment is made from the world and
    // declared after it, so it is built second and destroyed first; both exist before the
    // constructor's body runs and selects the app.
    struct Library {
        Library() {
            world.addApp(kOwn, "Lumo", true);
            // No reads, so that the two files hold the keyword, its notes and its tags alone.
            world.searchFault(kTerm, testing::FakeAnswer::failure(500));
            env->setSelectedAppID(AppID{kOwn});
        }
        const std::vector<TrackedKeywordRow>& rows() const { return env->keywords().rows(); }
        // Compares the notes in full but the tags by number only; their names and order are
        // checked through the exported file.
        bool shows(const std::string& notes, std::size_t tags) const {
            return rows().size() == 1 && rows()[0].notes == notes && rows()[0].tags.size() == tags;
        }
        // The export of all stores, as the window writes it.
        std::string exported(const std::filesystem::path& file) {
            KeywordExport exporting(env->container());
            bool written = false;
            QObject::connect(&exporting, &KeywordExport::prepared, [&] { exporting.write(file); });
            QObject::connect(&exporting, &KeywordExport::written, [&] { written = true; });
            // The rows stay empty because an export of all stores reads them from the database
            // itself.
            exporting.prepare(true, StoreApp{.id = AppID{kOwn}, .name = "Lumo"}, "us", {});
            EXPECT_TRUE(waitUntil([&] { return written; }));
            return readBytes(file);
        }

        AppStoreWorld world;
        std::unique_ptr<AppEnvironment> env = world.harness.make();
    };

    // A hundred tags of a hundred characters, and a note of ten thousand with a comma, quotes, a line
    // break and joined emoji in every ten.
    static std::vector<std::string> tagNames() {
        std::vector<std::string> names;
        for (int i = 0; i < 100; ++i) {
            // Adding 100 and dropping the first digit gives two digits for each number: 7 becomes
            // 107 and then "07". The start "Tag 07 " is 7 characters long, and 93 letters bring
            // the name to 100.
            std::string name = "Tag " + std::to_string(100 + i).substr(1) + " ";
            for (int c = 0; c < 93; ++c) name += "\u00e9";
            names.push_back(std::move(name));
        }
        return names;
    }
    static std::string longNote() {
        std::string note;
        // Each round adds ten characters as a reader sees them: the accented letter, the comma,
        // two quotes around q, the line break, the family emoji and abc. The four joined people
        // count as one character though they take many bytes, so a limit counted in bytes would
        // cut this note.
        for (int i = 0; i < 1000; ++i) note += "\u00e9,\"q\"\n\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466abc";
        return note;
    }

    QTemporaryDir folder;
    std::filesystem::path inFolder(const char* name) const { return folder.filePath(QString::fromLatin1(name)).toStdString(); }
};

TEST_F(KeywordFileRoundTrip, ExportImportExportIsByteForByte) {
    const auto names = tagNames();
    const auto note = longNote();
    Library first;
    bool added = false;
    first.env->keywords().addKeywords(kTerm, AppID{kOwn}, "us", [&] { added = true; });
    // The callback and the refreshed row list are separate events, and the steps below use the
    // row, so both are waited for.
    ASSERT_TRUE(waitUntil([&] { return added && first.rows().size() == 1; }));
    KeywordScreenModel screen(*first.env, first.env->keywords(), first.env->discovery());
    // One after another, as a person adds them, so that they are stored in this order.
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The rows are read afresh in each round, so every tag is applied to a row that already
        // shows the ones before it.
        screen.applyTag(first.rows(), names[i]);
        ASSERT_TRUE(waitUntil([&] { return first.rows()[0].tags.size() == i + 1; }));
    }
    // Nothing is saved yet, so the typed note counts as a change and a value to save comes back;
    // the ASSERT checks that before it is dereferenced.
    const auto notes = KeywordInspectorViewModel::notesToSave(note, std::nullopt);
    ASSERT_TRUE(notes);
    first.env->inspector().saveNotes(AppID{kOwn}, first.rows()[0].keywordId, "us", *notes);
    ASSERT_TRUE(waitUntil([&] { return first.shows(note, 100); }));
    const std::string file = first.exported(inFolder("Lumo keywords (all stores).csv"));
    TrackedKeywordRow row;
    row.term = kTerm;
    row.tags = names;
    row.notes = note;
    // Compares the first export with a row built by hand. Comparing the two exports with each
    // other alone would miss a loss that happens the same way in both.
    ASSERT_EQ(file, "\xEF\xBB\xBF" + KeywordCSV::exportRows({{"us", {row}}})) << "the file holds all of it";

    Library second;
    ASSERT_TRUE(second.rows().empty());
    KeywordFile read = KeywordFileReader::read(inFolder("Lumo keywords (all stores).csv"));
    // Notes and tags exactly at their limits must pass whole; a count above 0 would mean that the
    // reader cut one of them.
    EXPECT_EQ(read.keywords->shortened, 0u);
    ImportPreviewModel preview({second.env->container(), &second.env->scheduler(), &second.env->jobs(),
                                second.env.get(), {}},
                               read.fileName, read.keywords, AppID{kOwn}, "us", StorePlatform::iphone);
    EXPECT_FALSE(preview.shortenedText());
    preview.startImport();
    ASSERT_TRUE(waitUntil([&] { return preview.result().has_value(); }));
    // The import's result can arrive before the window's list has reloaded, so the list gets a
    // wait of its own.
    ASSERT_TRUE(waitUntil([&] { return second.shows(note, 100); }));
    EXPECT_EQ(second.exported(inFolder("again.csv")), file);
}

class ImportPreviewTest : public ::testing::Test {
protected:
    // The app is an iPad one, so a plain "us" in a file ends up in the market "us~ipad".
    ImportPreviewTest() { world.addApp(kOwn, "Lumo", true, StorePlatform::ipad); }

    // The preview of a file that holds the items, read as the keyword screen reads it.
    std::unique_ptr<ImportPreviewModel> preview(const std::vector<CSVKeyword>& items, std::string name = "list.csv") {
        std::string text = "keyword,store,notes,tags\n";
        for (const auto& row : items) {
            std::string tags;
            for (const auto& tag : row.tags) tags += tag + ";";
            // Cells are joined without quoting, so the items given here must not hold commas,
            // quotes or line breaks. A missing store or note becomes an empty cell.
            text += row.term.text() + "," + row.store.value_or("") + "," + row.notes.value_or("") + "," + tags + "\n";
        }
        // The limit bounds what is kept for the import but not what is counted: 1250 rows still
        // give a summary of 1250 keywords.
        auto keywords = std::make_shared<const KeywordCSV::Parsed>(
            KeywordCSV::parse(text, static_cast<std::size_t>(ImportPreviewModel::kImportLimit)));
        return std::make_unique<ImportPreviewModel>(
            ImportPreviewModel::Engine{env->container(), &env->scheduler(), &env->jobs(), env.get(),
                                       [this](std::vector<std::string> names) { tags = std::move(names); }},
            std::move(name), std::move(keywords), AppID{kOwn}, "us", StorePlatform::ipad);
    }
    // Importing is expected to be on as soon as startImport() returns. It goes off after a failure
    // as well as a success, so callers have to look at the result or the error message themselves.
    void importToEnd(ImportPreviewModel& model) {
        model.startImport();
        ASSERT_TRUE(model.isImporting());
        ASSERT_TRUE(waitUntil([&] { return !model.isImporting(); }));
    }

    AppStoreWorld world;
    std::unique_ptr<AppEnvironment> env = world.harness.make();
    // Empty until the import reports its tags, which tells "not called yet" from "called with no
    // tags".
    std::optional<std::vector<std::string>> tags;
};

TEST_F(ImportPreviewTest, SummaryStoresAndNotes) {
    std::vector<CSVKeyword> rows;
    for (int i = 0; i < 1250; ++i) rows.push_back(item("term " + std::to_string(i)));
    auto many = preview(rows);
    EXPECT_EQ(many->summary(), "1250 keywords in list.csv. Only the first 1000 will be imported.");
    // The preview shows at most 200 rows, a smaller bound than the 1000 that are imported.
    EXPECT_EQ(many->previewRows().size(), 200u);
    EXPECT_EQ(many->targetCountry(), "us") << "a file without stores starts on the window's";
    EXPECT_FALSE(many->hasNotesOrTags());
    // Exactly at the limit nothing is left out, so the second sentence of the summary must be
    // gone.
    rows.resize(1000);
    EXPECT_EQ(preview(rows)->summary(), "1000 keywords in list.csv");
    EXPECT_EQ(preview({item("a")}, "one.csv")->summary(), "1 keyword in one.csv");

    // Covers a market with a platform, a plain one, an unknown country and no store at all. The
    // title lists the three distinct stores in order, and the row without one adds nothing to it.
    auto stores = preview({item("a", "us~ipad", std::nullopt, {"x"}), item("b", "us"), item("c", "xx"), item("d")});
    EXPECT_EQ(stores->fileStoresTitle(), "Use stores from the file (US, US~IPAD, XX)");
    EXPECT_FALSE(stores->targetCountry()) << "the file's stores";
    EXPECT_TRUE(stores->hasNotesOrTags());
    EXPECT_EQ(stores->storeShown(stores->items()[2]), "XX");
    // A row without a store falls back to the window's country, us.
    EXPECT_EQ(stores->storeShown(stores->items()[3]), "US");
    // Choosing a country overrides the stores of the file, so the row marked "us~ipad" is now
    // shown as DE.
    stores->setTargetCountry("de");
    EXPECT_EQ(stores->storeShown(stores->items()[0]), "DE");
}

TEST(ImportPreviewModel, ResultTexts) {
    EXPECT_EQ(ImportPreviewModel::resultText({12, 3, {"de", "us"}}),
              "Imported 12 keywords, skipped 3 already tracked into DE, US. Ranking history isn't imported.");
    // The parts of the sentence depend on the numbers: one keyword takes the singular, no skipped
    // ones drop that clause, and in the last case no markets drop the "into" part.
    EXPECT_EQ(ImportPreviewModel::resultText({1, 0, {"us~ipad"}}),
              "Imported 1 keyword into US. Ranking history isn't imported.");
    EXPECT_EQ(ImportPreviewModel::resultText({0, 2, {}}),
              "Imported 0 keywords, skipped 2 already tracked. Ranking history isn't imported.");
}

TEST_F(ImportPreviewTest, ImportsTheFirstThousandIntoTheAppsPlatform) {
    std::vector<CSVKeyword> rows{item("photo", "us", "a note", {"Core"}), item("grid", "gb")};
    for (int i = 0; i < 1000; ++i) rows.push_back(item("term " + std::to_string(i)));
    // Tracks "grid" where the file's "gb" leads for an iPad app, so that row is a duplicate and
    // gets skipped.
    world.track(kOwn, {"grid"}, "gb~ipad");
    auto model = preview(rows);
    importToEnd(*model);
    ASSERT_TRUE(model->result());
    // The file holds 1002 rows, and the first thousand are photo, grid and terms 0 to 997. Grid is
    // skipped, which leaves 1 + 998 = 999 imported. Nothing new went into gb, so only "us~ipad" is
    // named.
    EXPECT_EQ(*model->result(), (TrackingService::ImportResult{999, 1, {"us~ipad"}}))
        << "rows past the thousandth are left out";
    EXPECT_FALSE(model->canImport());
    EXPECT_EQ(world.count("SELECT COUNT(*) FROM tracked WHERE notes = 'a note' AND country = 'us~ipad'"), 1);
    // The tags are reported through the callback, which may come after the import has ended.
    ASSERT_TRUE(waitUntil([&] { return tags.has_value(); }));
    EXPECT_EQ(*tags, std::vector<std::string>{"Core"});
}

TEST_F(ImportPreviewTest, AFailedImportIsReportedAndCanBeTriedAgain) {
    world.database().write([](sql::Connection& c) {
        // Makes every insert into the table fail inside SQLite. A temporary trigger acts only on
        // the connection that made it, so this relies on the import writing through that same
        // connection.
        c.execute("CREATE TEMP TRIGGER refuse BEFORE INSERT ON tracked BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
    });
    auto model = preview({item("photo")});
    importToEnd(*model);
    EXPECT_FALSE(model->result());
    ASSERT_TRUE(model->errorMessage());
    EXPECT_EQ(*model->errorMessage(),
              "Could not import keywords: Kestravo\u2019s database could not do this. Try again, and restart "
              "Kestravo if it keeps happening.")
        << "a sentence, never SQLite's words";
    // A success turns importing off for good, but after a failure the same preview must stay
    // usable for another try.
    EXPECT_TRUE(model->canImport());
}

}
}
