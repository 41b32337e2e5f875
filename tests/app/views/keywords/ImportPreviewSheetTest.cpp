/*
 * Drives the import preview from bytes on disk to rows in the database. A test writes a file,
 * reads it into a model, shows a sheet over that model, and checks labels and cells before
 * pressing Import and querying what was stored. The sheet is given the model by reference, so each
 * test declares the model first and lets it outlive the sheet. Imports finish asynchronously, so
 * results are read only after a wait.
 */
#include "app/keywords/ImportPreviewSheet.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QTableView>
#include <QTemporaryDir>

#include <fstream>
#include <future>
#include <thread>

#include "app/AppStoreWorld.hpp"
#include "app/design/BusySpinner.hpp"
#include "app/design/OutcomeLine.hpp"
#include "app/design/StorefrontComboBox.hpp"
#include "app/keywords/ImportPreviewModel.hpp"
#include "app/keywords/KeywordExport.hpp"
#include "app/keywords/KeywordFileReader.hpp"
#include "app/views/ChildByName.hpp"
#include "store/TagRepository.hpp"
#include "support/QStringPrinter.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::child;
using testing::waitUntil;

constexpr std::int64_t kOwn = 1001;
// The round-trip test imports into this second app, so that what it finds there can only have come
// from the file.
constexpr std::int64_t kOther = 1002;

class ImportPreviewSheetTest : public ::testing::Test {
protected:
    ImportPreviewSheetTest() {
        world.addApp(kOwn, "Lumo", true);
        world.addApp(kOther, "Lumo Lite", true);
    }

    std::filesystem::path file(const std::string& name, const std::string& bytes) const {
        // The folder is removed with the fixture, so tests can reuse file names without meeting
        // each other's files.
        const std::filesystem::path path = folder.filePath(QString::fromStdString(name)).toStdString();
        // Binary mode keeps line endings and the byte order mark exactly as the test wrote them.
        // The stream is a temporary, so it is flushed and closed by the end of this statement,
        // before anyone reads the path.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // The preview of a file as the keyword screen presents it.
    std::unique_ptr<ImportPreviewModel> preview(const std::filesystem::path& path, std::int64_t app = kOwn) {
        // The app, the store "us" and the iPhone platform stand for the keyword screen's current
        // choice; rows that name no store fall back to that store.
        KeywordFile read = KeywordFileReader::read(path);
        auto model = std::make_unique<ImportPreviewModel>(
            ImportPreviewModel::Engine{env->container(), &env->scheduler(), &env->jobs(), env.get(), {}}, read.fileName,
            std::move(read.keywords), AppID{app}, "us", StorePlatform::iphone);
        return model;
    }
    // Presses Import and waits for the outcome line.
    static void import(ImportPreviewSheet& sheet) {
        // A child of a hidden window is never visible, so the sheet must be shown before this is
        // called. The assertion leaves only this helper, and the calling test carries on after a
        // timeout.
        auto* result = child<OutcomeLine>(sheet, "importPreviewResult");
        child<QAbstractButton>(sheet, "importPreviewImport")->click();
        ASSERT_TRUE(waitUntil([&] { return result->isVisible(); }));
    }
    static QString cell(const ImportPreviewSheet& sheet, int row, int column) {
        auto* table = child<QTableView>(sheet, "importPreviewTable");
        // Reads the display text from the table's model, so the row need not be scrolled into
        // view.
        return table->model()->index(row, column).data().toString();
    }

    QTemporaryDir folder;
    testing::AppStoreWorld world;
    // Members are destroyed in reverse order, so the environment goes before the world whose
    // harness made it, and the folder goes last.
    std::unique_ptr<AppEnvironment> env = world.harness.make();
};

TEST_F(ImportPreviewSheetTest, PreviewsCommaTabAndPlainFiles) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<QString> first; // keyword, store, tags, notes of the first row
    };
    // Store codes are shown in capitals and tags split at semicolons are joined with commas. A
    // file without a store column shows US, the store passed to the model. The byte order mark in
    // the plain file must not become part of its first keyword.
    const std::vector<Case> cases{
        {"list.csv",
         "Keyword,Store,Tags,Notes\r\nphoto editor,gb,Core; Hot,best one\r\ncollage,us,,\r\n",
         {"photo editor", "GB", "Core, Hot", "best one"}},
        {"list.tsv",
         "keyword\tstore\tnotes\nphoto editor\tde\tfrom tsv\ngrid\t\t\n",
         {"photo editor", "DE", "", "from tsv"}},
        {"list.txt", "\xEF\xBB\xBFphoto editor\ncollage\n", {"photo editor", "US", "", ""}},
        // A cell shows a note's first line.
        {"lines.csv",
         "Keyword,Notes\nphoto editor,\"Spring push\nthen the summer sale\"\ncollage,\n",
         {"photo editor", "US", "", "Spring push"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        auto model = preview(file(test.name, test.bytes));
        ImportPreviewSheet sheet(*model);
        sheet.show();
        // A header line is not counted, and the plain file has none, so all four files give two
        // keywords.
        EXPECT_EQ(child<QLabel>(sheet, "importPreviewSummary")->text(),
                  QStringLiteral("2 keywords in ") + QString::fromLatin1(test.name));
        for (int column = 0; column < 4; ++column) EXPECT_EQ(cell(sheet, 0, column), test.first[column]);
    }
}

TEST_F(ImportPreviewSheetTest, ChoosingAStoreSendsEveryRowThere) {
    auto model = preview(file("stores.csv", "keyword,store\nphoto,us\nfoto,de\n"));
    ImportPreviewSheet sheet(*model);
    sheet.show();
    auto* store = child<StorefrontComboBox>(sheet, "importPreviewStore");
    // The file names US before DE, so the title shows that the stores are sorted.
    EXPECT_EQ(store->currentText(), QStringLiteral("Use stores from the file (DE, US)"));
    EXPECT_FALSE(child<QCheckBox>(sheet, "importPreviewNotes")->isEnabled()) << "the file has no notes or tags";
    store->setCode("gb");
    // This row said DE in the file; the chosen store overrides it.
    EXPECT_EQ(cell(sheet, 1, 1), QStringLiteral("GB"));
    import(sheet);
    EXPECT_EQ(child<OutcomeLine>(sheet, "importPreviewResult")->label()->text(),
              QStringLiteral("Imported 2 keywords into GB. Ranking history isn't imported."));
    // After an import the cancel button turns into the close button and Import is disabled, so the
    // same sheet cannot import twice.
    EXPECT_EQ(child<QAbstractButton>(sheet, "importPreviewCancel")->text(), QStringLiteral("Close"));
    EXPECT_FALSE(child<QAbstractButton>(sheet, "importPreviewImport")->isEnabled());
    child<QAbstractButton>(sheet, "importPreviewCancel")->click();
    EXPECT_FALSE(sheet.isVisible());
}

// However many stores a file names, the option shows a few and counts the others.
TEST_F(ImportPreviewSheetTest, NamesTheFirstStoresOfTheFileAndCountsTheRest) {
    const auto title = [&](int stores) {
        std::string text = "keyword,store\n";
        // Counting down writes the stores in reverse, so a title that begins with S10001 proves
        // sorting. Starting from 10000 gives every code the same length, which makes text order
        // equal number order.
        for (int i = stores; i > 0; --i) text += "photo,s" + std::to_string(10000 + i) + "\n";
        auto model = preview(file("stores.csv", text));
        ImportPreviewSheet sheet(*model);
        return child<StorefrontComboBox>(sheet, "importPreviewStore")->itemText(0).toStdString();
    };
    EXPECT_EQ(title(10),
              "Use stores from the file (S10001, S10002, S10003, S10004, S10005, S10006, S10007, S10008, "
              "S10009, S10010)");
    // Ten names are listed and the others counted: 5000 less 10 is 4990. With exactly ten stores,
    // as above, nothing is added.
    EXPECT_EQ(title(5000),
              "Use stores from the file (S10001, S10002, S10003, S10004, S10005, S10006, S10007, S10008, "
              "S10009, S10010 and 4990 more)");
}

TEST_F(ImportPreviewSheetTest, SaysHowManyLinesWereTooLongToBeKeywords) {
    // One character over the limit is the shortest line that must be skipped. The index added
    // below makes the lines differ, so they cannot be taken for duplicates.
    const std::string tooLong(NormalizedTerm::kMaxCharacters + 1, 'x');
    for (const int lines : {0, 1, 12}) {
        SCOPED_TRACE(lines);
        std::string text = "photo editor\n";
        for (int i = 0; i < lines; ++i) text += tooLong + std::to_string(i) + "\n";
        auto model = preview(file("long.txt", text));
        ImportPreviewSheet sheet(*model);
        sheet.show();
        EXPECT_EQ(child<QLabel>(sheet, "importPreviewSummary")->text(), QStringLiteral("1 keyword in long.txt"));
        // The label exists only when something was skipped, so it is looked up in a way that gives
        // null when it is absent.
        auto* skipped = sheet.findChild<QLabel*>(QStringLiteral("importPreviewSkipped"));
        if (lines == 0) {
            EXPECT_FALSE(skipped);
        } else {
            ASSERT_TRUE(skipped);
            EXPECT_EQ(skipped->text(), lines == 1 ? QStringLiteral("1 line skipped: too long")
                                                  : QStringLiteral("12 lines skipped: too long"));
        }
    }
}

// A hostile file keeps its keywords, shortened to the bounds, and brings no more new tags than the
// filters can list; the sheet says how many of each.
TEST_F(ImportPreviewSheetTest, SaysHowManyKeywordsWereShortenedAndHowManyNewTagsLeftOut) {
    const auto tags = [](int row) {
        std::string cell;
        // The row number is part of each tag, so no two rows share one and every tag is new.
        for (int i = 0; i < 100; ++i) cell += "r" + std::to_string(row) + "t" + std::to_string(i) + ";";
        return cell;
    };
    std::string text = "keyword,tags,notes\n";
    text += "long note,," + std::string(KeywordCSV::maxNotesCharacters + 1, 'n') + "\n";
    // With "extra" this row has 101 tags, one more than is kept, so it counts as shortened along
    // with the long note.
    text += "many tags," + tags(0) + "extra,\n";
    // Eleven more rows make 13 keywords. Rows 0 to 11 bring 12 times 100 tags, 1200 in all, of
    // which 1000 fit and 200 are left out.
    for (int row = 1; row < 12; ++row) text += "row " + std::to_string(row) + "," + tags(row) + ",\n";
    auto model = preview(file("hostile.csv", text));
    ImportPreviewSheet sheet(*model);
    sheet.show();
    EXPECT_EQ(child<QLabel>(sheet, "importPreviewSummary")->text(), QStringLiteral("13 keywords in hostile.csv"));
    EXPECT_EQ(child<QLabel>(sheet, "importPreviewShortened")->text(),
              QStringLiteral("2 keywords shortened: notes, tags or store too long"));
    EXPECT_EQ(child<QLabel>(sheet, "importPreviewTagsLeftOut")->text(),
              QStringLiteral("200 new tags left out: at most 1000 per file"));
    EXPECT_FALSE(sheet.findChild<QLabel*>(QStringLiteral("importPreviewSkipped")));
    import(sheet);
    EXPECT_EQ(world.count("SELECT COUNT(*) FROM tracked WHERE appId = ?", {kOwn}), 13) << "no keyword is dropped";
    EXPECT_EQ(world.count("SELECT COUNT(*) FROM tag"), 1000);
    // The note was one character over the bound and is stored cut to exactly that length.
    EXPECT_EQ(world.count("SELECT length(notes) FROM tracked WHERE notes IS NOT NULL"),
              static_cast<std::int64_t>(KeywordCSV::maxNotesCharacters));
}

TEST_F(ImportPreviewSheetTest, AnImportShowsASmallSpinnerAndNoCount) {
    auto model = preview(file("list.csv", "keyword,store\nphoto,us\nfoto,de\n"));
    ImportPreviewSheet sheet(*model);
    sheet.show();
    auto* spinner = sheet.findChild<BusySpinner*>();
    ASSERT_TRUE(spinner);
    EXPECT_FALSE(spinner->isVisible());
    // The import waits for the writer until the test lets it go.
    std::promise<void> release;
    std::promise<void> held;
    // The write occupies the database from another thread, which keeps the import pending for as
    // long as the checks need.
    std::thread writer([&] {
        world.database().write([&](sql::Connection&) {
            held.set_value();
            release.get_future().wait();
        });
    });
    // Waits until the write has really begun; otherwise the import could get in first and finish
    // before the spinner is checked.
    held.get_future().wait();
    child<QAbstractButton>(sheet, "importPreviewImport")->click();
    ASSERT_TRUE(model->isImporting());
    QCoreApplication::processEvents();
    EXPECT_TRUE(spinner->isVisible());
    EXPECT_LE(spinner->sizeHint().height(), 16);
    EXPECT_TRUE(sheet.findChildren<QProgressBar*>().isEmpty());
    // Labels may exist while hidden, so only a visible one that starts with "Importing" fails.
    for (auto* label : sheet.findChildren<QLabel*>())
        EXPECT_FALSE(label->isVisible() && label->text().startsWith(QStringLiteral("Importing")))
            << label->text().toStdString();
    // The release must come before the join, since the writer thread waits for it and the join
    // would never return.
    release.set_value();
    writer.join();
    ASSERT_TRUE(waitUntil([&] { return !model->isImporting(); }));
    EXPECT_FALSE(spinner->isVisible());
}

TEST_F(ImportPreviewSheetTest, ImportsUpToTheThousandthRow) {
    std::string text = "keyword\n";
    // The terms run from 0 to 1000, which is one row more than an import takes.
    for (int i = 0; i < 1001; ++i) text += "term " + std::to_string(i) + "\n";
    auto model = preview(file("many.csv", text));
    ImportPreviewSheet sheet(*model);
    sheet.show();
    EXPECT_EQ(child<QLabel>(sheet, "importPreviewSummary")->text(),
              QStringLiteral("1001 keywords in many.csv. Only the first 1000 will be imported."));
    // The table previews only 200 rows, a limit of its own that does not reduce what is imported.
    EXPECT_EQ(child<QTableView>(sheet, "importPreviewTable")->model()->rowCount(), 200);
    import(sheet);
    EXPECT_EQ(world.count("SELECT COUNT(*) FROM tracked WHERE appId = ?", {kOwn}), 1000);
    // "term 1000" is the 1001st row, so its absence shows that the first thousand were kept and
    // not just any thousand.
    EXPECT_EQ(world.count("SELECT COUNT(*) FROM keyword WHERE term = 'term 1000'"), 0);
}

TEST_F(ImportPreviewSheetTest, ExportedKeywordsComeBackWithTheirNotesAndTags) {
    // These terms strain the file format: one begins with an equals sign and one contains the
    // separator. The note below adds a comma and quotation marks, and all must come back
    // unchanged.
    const auto ids = world.track(kOwn, {"photo editor", "=sum", "collage, grid"}, "us");
    TrackingRepository(world.database()).setNotes(AppID{kOwn}, ids[0], "us", "line one, \"quoted\"");
    // The tags overlap unevenly, two on the first keyword, one on the second and none on the
    // third, so a tag moved to another row would show.
    TagRepository(world.database()).add("Core", {ids[0], ids[1]}, AppID{kOwn}, "us", world.now());
    TagRepository(world.database()).add("Hot", {ids[0]}, AppID{kOwn}, "us", world.now());

    KeywordExport exporting(world.container());
    const auto path = std::filesystem::path(folder.path().toStdString()) / "Lumo keywords (all stores).csv";
    bool written = false;
    // Exporting takes two steps, and the file is written once the preparation reports back. Both
    // connections are made before prepare is called, so neither signal can be missed.
    QObject::connect(&exporting, &KeywordExport::prepared, [&] { exporting.write(path); });
    QObject::connect(&exporting, &KeywordExport::written, [&] { written = true; });
    exporting.prepare(true, StoreApp{.id = AppID{kOwn}, .name = "Lumo"}, "us", {});
    ASSERT_TRUE(waitUntil([&] { return written; }));

    auto model = preview(path, kOther);
    ImportPreviewSheet sheet(*model);
    sheet.show();
    EXPECT_TRUE(child<QCheckBox>(sheet, "importPreviewNotes")->isChecked());
    import(sheet);

    // Reduces each row to its term, notes and tags, the parts this round trip compares.
    const auto rows = [&](std::int64_t app) {
        auto rows = TrackingRepository(world.database()).trackedRows(AppID{app}, "us");
        std::vector<std::tuple<std::string, std::optional<std::string>, std::vector<std::string>>> kept;
        for (const auto& row : rows) kept.emplace_back(row.term, row.notes, row.tags);
        return kept;
    };
    EXPECT_EQ(rows(kOther), rows(kOwn));
    // Two empty lists would also be equal, so the count proves that something was imported.
    EXPECT_EQ(rows(kOther).size(), 3u);
}

}
}
