// The library and keyword sheets reached through the real main window: each hook opens its
// screen, and the file panels and alerts are answered by the test instead of a person.

#include "app/views/ChildByName.hpp"
#include "app/shell/HostedSheetsView.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "app/AppEnvironmentHarness.hpp"
#include "app/HangingFile.hpp"
#include "app/keywords/KeywordScreenModel.hpp"
#include "app/keywords/KeywordTableView.hpp"
#include "app/keywords/KeywordsViewModel.hpp"
#include "app/library/AppSearchPanel.hpp"
#include "app/library/CompetitorView.hpp"
#include "app/context/MigrationSource.hpp"
#include "app/library/SidebarViewModel.hpp"
#include "app/shell/MainWindow.hpp"
#include "app/shell/MainWindowModel.hpp"
#include "kit/ui/HazelSegmented.hpp"
#include "kit/ui/PalvenorComponents.hpp"
#include "models/KeywordCSV.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::drainEvents;
using testing::HangingFile;
using testing::waitUntil;

// Opens the sheets of the main window by the menus, buttons and requests that lead to them, and
// checks what each one shows and leaves behind. The fixture replaces the shared prompts with
// functions that return importFile or exportFile and record alerts, so a test sets the path first,
// then triggers the menu item, then waits for a sheet or an alert. Imports from a hanging file
// also replace the shared reading hook, which lets a test hold a read open while it cancels or
// quits. The destructor puts both hooks back for the tests that follow.
constexpr AppID kApp{100001};
constexpr AppID kRival{200002};

class HostedSheetsTest : public ::testing::Test {
protected:
    HostedSheetsTest() {
        // These functions capture the fixture, so they must not stay in the shared prompts after
        // it is gone; the destructor replaces them. They read importFile and exportFile at the
        // time of the call, which lets one test change the answer between two menu choices.
        HostedSheets::prompts() = {
            [this](QWidget*) { return importFile; },
            [this](QWidget*, const QString& proposed) {
                proposedName = proposed;
                return exportFile;
            },
            [this](QWidget*, const QString& title, const QString& message) {
                alerts.push_back(title + QStringLiteral(": ") + message);
            },
        };
        const auto container = harness.container();
        const Date now = harness.net.clock->now();
        // One app of the user's own and one rival: the keyword tests work on the first, and the
        // second keeps the competitors section from being empty.
        for (const auto& [id, name, own] : {std::tuple{kApp, "Lumo", true}, {kRival, "Rival", false}}) {
            StoreApp app;
            app.id = id;
            app.name = name;
            container.apps().upsert(app, own, now);
        }
        container.tracking().track(kApp, {"alpha", "bravo"}, "us", now);
        container.apps().addCountry(kApp, "us");
        bool loaded = false;
        env->sidebar().load([&loaded] { loaded = true; });
        // The sidebar reports its load through a callback, so the library is waited for before an
        // app in it is selected.
        EXPECT_TRUE(waitUntil([&] { return loaded; }));
        env->setSelectedAppID(kApp);
        window->show();
        // The rows arrive some time after the selection. Both must be there before a test starts,
        // because chooseRowItem() builds its menu from whatever rows are loaded.
        EXPECT_TRUE(waitUntil([&] { return env->keywords().rows().size() == 2; }));
    }
    ~HostedSheetsTest() override {
        HostedSheets::prompts() = saved;
        HostedSheets::importReading() = savedReading;
    }

    template <typename T = QWidget> T* find(const char* name) const { return testing::child<T>(*window, name); }
    // Looks once, whereas showing() keeps asking until the widget shows or the wait gives up. To
    // check that a sheet goes away, tests wrap this in waitUntil.
    bool present(const char* name) const {
        return testing::optionalChild<QWidget>(*window, QString::fromLatin1(name)) != nullptr;
    }
    bool showing(const char* name) const {
        return waitUntil([&] { return testing::showing(*window, QString::fromLatin1(name)); });
    }
    // Null while another section fills the window, so chooseMoreItem() works only with the
    // keywords section up.
    KeywordsView* keywordsView() const { return qobject_cast<KeywordsView*>(window->content()); }
    void chooseMoreItem(const QString& text) const {
        QMenu* more = keywordsView()->moreMenu();
        // The menu is never popped up here, so the signal is sent by hand to run whatever is
        // connected to it before the actions are read.
        Q_EMIT more->aboutToShow();
        for (QAction* action : more->actions()) {
            if (action->text() == text) {
                ASSERT_TRUE(action->isEnabled()) << text.toStdString();
                action->trigger();
                return;
            }
        }
        // A fatal failure leaves only this helper; the test that called it runs on to its own
        // checks.
        FAIL() << "no item " << text.toStdString();
    }
    void chooseRowItem(const QString& text) const {
        auto* table = window->findChild<KeywordTableView*>();
        ASSERT_NE(table, nullptr);
        // Takes in every loaded row, as if all were selected: with the two seeded keywords the
        // menu is made for two ids.
        std::set<std::int64_t> ids;
        for (const auto& row : env->keywords().rows()) ids.insert(row.keywordId);
        // The menu must outlive trigger(), and the unique_ptr deletes it on each way out of the
        // helper.
        std::unique_ptr<QMenu> menu(table->makeRowMenu(ids, nullptr));
        for (QAction* action : menu->actions()) {
            if (action->text() == text) {
                ASSERT_TRUE(action->isEnabled()) << text.toStdString();
                action->trigger();
                return;
            }
        }
        FAIL() << "no item " << text.toStdString();
    }
    // Reads the tracking store rather than the rows on screen, so it shows what an import really
    // saved. The set makes the order of the keywords irrelevant.
    std::set<std::string> tracked(const std::string& market) const {
        std::set<std::string> terms;
        for (const auto& keyword : harness.container().tracking().trackedKeywords(kApp, market))
            terms.insert(keyword.term);
        return terms;
    }
    std::filesystem::path inFolder(const char* name) const {
        return std::filesystem::path(harness.folder.filePath(QString::fromLatin1(name)).toStdString());
    }

    // Imports a file that does not answer until the test answers it, with the reading sheet
    // opening after `sheetDelay`.
    void importHanging(const HangingFile& share, std::chrono::milliseconds sheetDelay) {
        // The hook is replaced before the menu item is chosen, so that the import started below
        // already uses the hanging read and the given delay.
        HostedSheets::importReading() = {share.read(), sheetDelay};
        importFile = inFolder("keywords on a share.csv");
        chooseMoreItem(QStringLiteral(u"Import Keywords\u2026"));
    }
    // Quits as the menu's Quit does, then ends the environment as the program does; true when
    // nothing waited for the read.
    bool quitsWithoutWaitingFor(const HangingFile& share) {
        QApplication::closeAllWindows();
        env->stopBackgroundWork();
        // The window was built over the environment, so it has to go first. Both pointers are null
        // from here on, and find(), showing() and the menu helpers can no longer be used in that
        // test.
        window.reset();
        env.reset();
        // Asked last, after everything has been torn down: had a step waited for the read, it
        // could not have got here with the read still unanswered.
        return !share.hasReturned();
    }

    // Initialisers run before the constructor's body, so these two fields hold the hooks as they
    // were before the fixture replaced the prompts.
    HostedSheets::ModalPrompts saved = HostedSheets::prompts();
    HostedSheets::ImportReading savedReading = HostedSheets::importReading();
    // An empty value stands for a file panel that was cancelled.
    std::optional<std::filesystem::path> importFile;
    std::optional<std::filesystem::path> exportFile;
    QString proposedName;
    std::vector<QString> alerts;
    // Declared before the environment and the window, so it is destroyed after them; the window,
    // declared last, goes first.
    testing::AppEnvironmentHarness harness;
    std::unique_ptr<AppEnvironment> env = harness.make();
    std::unique_ptr<MainWindow> window = std::make_unique<MainWindow>(*env, [] {});
};

TEST_F(HostedSheetsTest, ImportKeywordsReadsTheChosenFileIntoThePreviewWhichImports) {
    importFile = inFolder("more.csv");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // import is chosen. It holds one new keyword and one that is already tracked: alpha and bravo
    // plus charlie and alpha must come to three terms, not four.
    std::ofstream(*importFile) << "Keyword,Store,Tags\ncharlie,us,Core\nalpha,us,\n";
    chooseMoreItem(QStringLiteral(u"Import Keywords\u2026"));
    ASSERT_TRUE(showing("importPreviewSheet"));
    find<QAbstractButton>("importPreviewImport")->click();
    EXPECT_TRUE(waitUntil([&] { return tracked("us").contains("charlie"); }));
    EXPECT_EQ(tracked("us"), (std::set<std::string>{"alpha", "bravo", "charlie"}));
    EXPECT_TRUE(alerts.empty());
}

TEST_F(HostedSheetsTest, AFileThatCannotBeReadEndsInTheAlertAndCancellingDoesNothing) {
    // importFile is still empty here, so the panel answers as if cancelled.
    chooseMoreItem(QStringLiteral(u"Import Keywords\u2026"));
    EXPECT_TRUE(alerts.empty());

    importFile = inFolder("missing.csv");
    chooseMoreItem(QStringLiteral(u"Import Keywords\u2026"));
    ASSERT_TRUE(waitUntil([&] { return !alerts.empty(); }));
    EXPECT_TRUE(alerts[0].startsWith(QStringLiteral(u"Can\u2019t Import Keywords: "))) << alerts[0].toStdString();
    EXPECT_FALSE(present("importPreviewSheet"));
}

// A FIFO chosen as the file is refused with the unreadable message at once, and the window then
// closes without waiting on anything.
TEST_F(HostedSheetsTest, AFifoIsRefusedAtOnceAndHoldsNothingUp) {
    importFile = inFolder("keywords.csv");
    ASSERT_EQ(::mkfifo(importFile->c_str(), 0600), 0);
    chooseMoreItem(QStringLiteral(u"Import Keywords\u2026"));
    // The outcome is kept instead of asserted, because an assertion would return before the FIFO
    // is opened below. That opening counts as a writer, which is what a reader blocked in open()
    // waits for.
    const bool alerted = waitUntil([&] { return !alerts.empty(); });
    // Lets a read that waits in open() go, so that a failure above cannot hang the window's end.
    ::close(::open(importFile->c_str(), O_RDWR | O_NONBLOCK));
    ASSERT_TRUE(alerted);
    EXPECT_EQ(alerts[0], QStringLiteral(u"Can\u2019t Import Keywords: ") +
                             QString::fromStdString(KeywordCSV::ImportError::unreadable().message()));
    EXPECT_FALSE(present("importPreviewSheet"));
}

// A read that takes a while shows a sheet that says which file is being read, with the keyboard
// on its Cancel; the sheet goes when the read ends, and the preview follows.
TEST_F(HostedSheetsTest, ASlowReadShowsTheReadingSheetUntilItEnds) {
    HangingFile share;
    // With no delay the sheet comes up while the read is still held, and it stays until the test
    // answers.
    importHanging(share, std::chrono::milliseconds(0));
    ASSERT_TRUE(showing("keywordFileReadingSheet"));
    const QString reading = QStringLiteral(u"Reading \u201Ckeywords on a share.csv\u201D\u2026");
    EXPECT_EQ(find<QLabel>("keywordFileReadingText")->text(), reading);
    const auto accessibleName = [](QWidget* widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
    };
    EXPECT_EQ(accessibleName(find("keywordFileReadingSheet")), reading);
    auto* cancel = find<QAbstractButton>("keywordFileReadingCancel");
    EXPECT_EQ(accessibleName(cancel), QStringLiteral("Cancel"));
    // The focus may reach the button only after the sheet is already visible, so it is waited for.
    EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() == cancel; }));

    share.answer("Keyword,Store\ncharlie,us\n");
    ASSERT_TRUE(showing("importPreviewSheet"));
    EXPECT_TRUE(waitUntil([&] { return !present("keywordFileReadingSheet"); }));
    EXPECT_TRUE(alerts.empty());
}

// Cancel and Escape close the sheet at once, and what the read brings back later shows nothing.
TEST_F(HostedSheetsTest, CancellingTheReadingSheetDropsTheRead) {
    // Both rounds use the same window, so the second also shows that a cancelled import does not
    // stand in the way of a new one.
    for (const bool escape : {false, true}) {
        HangingFile share;
        importHanging(share, std::chrono::milliseconds(0));
        ASSERT_TRUE(showing("keywordFileReadingSheet"));
        if (escape) {
            QTest::keyClick(find("keywordFileReadingSheet"), Qt::Key_Escape);
        } else {
            find<QAbstractButton>("keywordFileReadingCancel")->click();
        }
        // Closing hides the sheet at once but does not yet delete it, which is why it can still be
        // found here.
        EXPECT_FALSE(find("keywordFileReadingSheet")->isVisible()) << "escape " << escape;
        // Pressed outside an event loop, as here, what was let go waits for this.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(present("keywordFileReadingSheet")) << "escape " << escape;
        // Cancelling does not end the read: it is still held at this point, and only its result is
        // dropped.
        EXPECT_FALSE(share.hasReturned());

        // The answer is a valid file, the same as the one that opens the preview in the test
        // above, so a missing preview means the result was dropped and not that it was unreadable.
        share.answer("Keyword,Store\ncharlie,us\n");
        // The read's thread has ended once the one copy of the function left is the import's own.
        ASSERT_TRUE(waitUntil([&] { return share.copies() == 1; }));
        // Delivers whatever the finished read may have posted; without this the two checks below
        // could pass merely because nothing had arrived yet.
        drainEvents();
        EXPECT_FALSE(present("importPreviewSheet")) << "escape " << escape;
        EXPECT_TRUE(alerts.empty()) << "escape " << escape;
    }
}

// Quit while a read hangs, before anything shows that it does and while the sheet says so: the
// windows and the environment go at once, in the order the program ends them.
TEST_F(HostedSheetsTest, QuittingBeforeTheReadingSheetShowsEndsAtOnce) {
    HangingFile share;
    // An hour is far longer than the test runs, so the reading sheet cannot appear before the
    // quit.
    importHanging(share, std::chrono::hours(1));
    // Makes sure that the read has begun; otherwise the quit could come before there was anything
    // to wait for.
    ASSERT_TRUE(share.waitUntilEntered());
    EXPECT_TRUE(quitsWithoutWaitingFor(share));
    // Lets the held read end, and only once the result is in: an earlier answer would let the read
    // return and spoil the check.
    share.answer();
}

TEST_F(HostedSheetsTest, QuittingWhileTheReadingSheetShowsEndsAtOnce) {
    HangingFile share;
    importHanging(share, std::chrono::milliseconds(0));
    ASSERT_TRUE(showing("keywordFileReadingSheet"));
    // Here closeAllWindows() meets the open reading sheet as well as the main window.
    EXPECT_TRUE(quitsWithoutWaitingFor(share));
    share.answer();
}

TEST_F(HostedSheetsTest, ExportWritesTheChosenFileAndAFailedWriteIsReported) {
    exportFile = inFolder("out.csv");
    chooseMoreItem(QStringLiteral(u"Export Keywords (All Stores)\u2026"));
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(*exportFile); }));
    // The suggested name is made of the app's name and the scope of the chosen menu item.
    EXPECT_EQ(proposedName, QStringLiteral("Lumo keywords (all stores).csv"));
    std::stringstream text;
    text << std::ifstream(*exportFile).rdbuf();
    EXPECT_NE(text.str().find("alpha"), std::string::npos);
    EXPECT_NE(text.str().find("bravo"), std::string::npos);

    // The parent folder does not exist, so the file cannot be created. The other export item is
    // used this time, so both are exercised.
    exportFile = inFolder("no-such-folder/out.csv");
    chooseMoreItem(QStringLiteral(u"Export Keywords (This Store)\u2026"));
    ASSERT_TRUE(waitUntil([&] { return !alerts.empty(); }));
    EXPECT_TRUE(alerts[0].startsWith(QStringLiteral(u"Can\u2019t Export Keywords: Could not export keywords: ")))
        << alerts[0].toStdString();
    EXPECT_FALSE(std::filesystem::exists(*exportFile));
}

TEST_F(HostedSheetsTest, TheRowMenuOpensThePickerAndTheCopySheet) {
    // Both items open the same sheet, and only the window title tells them apart.
    for (const auto& [item, title] : {std::pair{"Extract Competitors' Keywords", "Competitors' keywords"},
                                      {"Long-tail Ideas from Selected", "Long-tail ideas"}}) {
        chooseRowItem(QString::fromLatin1(item));
        ASSERT_TRUE(showing("keywordPickerSheet"));
        EXPECT_EQ(find("keywordPickerSheet")->windowTitle(), QString::fromLatin1(title));
        find<QAbstractButton>("keywordPickerDone")->click();
        // The sheet must be gone before the next round, or showing() could find the old one and
        // pass without a new sheet.
        EXPECT_TRUE(waitUntil([&] { return !present("keywordPickerSheet"); }));
    }

    // The item's title depends on the number of keywords, here the two that chooseRowItem()
    // passes.
    chooseRowItem(KeywordScreenModel::copyToStoreTitle(2));
    ASSERT_TRUE(showing("copyKeywordsSheet"));
    find<QAbstractButton>("copyKeywordsCancel")->click();
    EXPECT_TRUE(waitUntil([&] { return !present("copyKeywordsSheet"); }));
}

TEST_F(HostedSheetsTest, AMigrationRequestOpensTheMigrateSheetAndClosingItClearsTheRequest) {
    const StoreApp temporary =
        harness.container().apps().createTemporaryApp(StorePlatform::iphone, "us", harness.net.clock->now());
    const auto ids = harness.container().tracking().track(temporary.id, {"delta"}, "us", harness.net.clock->now());
    // Setting the request is all it takes to open the sheet. It carries the temporary app and, for
    // each store, the ids of the keywords to move.
    env->setMigrationRequest(MigrationSource{temporary, {{"us", ids}}});
    ASSERT_TRUE(showing("migrateKeywordsSheet"));
    find<QAbstractButton>("copyKeywordsCancel")->click();
    // The request is cleared within the click itself, while the sheet may take until later to go,
    // so only the sheet is waited for.
    EXPECT_EQ(env->migrationRequest(), std::nullopt);
    EXPECT_TRUE(waitUntil([&] { return !present("migrateKeywordsSheet"); }));
}

TEST_F(HostedSheetsTest, TheSearchButtonOpensTheAppStoreSearchPanel) {
    find<QAbstractButton>("searchAppStoreButton")->click();
    ASSERT_TRUE(showing("appSearchSheet"));
    EXPECT_TRUE(qobject_cast<AppSearchPanel*>(find("appSearchSheet")));
    // Ends the dialog as Escape would, and the environment's flag has to follow without a wait.
    find<QDialog>("appSearchSheet")->reject();
    EXPECT_FALSE(env->showingAppSearch());
}

TEST_F(HostedSheetsTest, TheCompetitorsSectionComparesWithTheLibrarysCompetitors) {
    window->model().setTab(MainTab::competitors);
    auto* view = qobject_cast<CompetitorView*>(window->content());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->objectName(), QStringLiteral("competitorsSection"));
    // The seeded rival keeps the empty state hidden, but the widget exists all the same, so its
    // hint can be read further down.
    EXPECT_FALSE(find("competitorNoCompetitors")->isVisible());
    find<QAbstractButton>("competitorAddCompetitor")->click();
    EXPECT_TRUE(env->showingAddApp());

    // The hint for a library without competitors names a choice the add-app sheet really offers.
    ASSERT_TRUE(showing("addAppSheet"));
    QStringList choices;
    for (QAbstractButton* segment : find<palvenor::HazelSegmented>("addAppType")->segments())
        choices << segment->text();
    const QString hint = find<palvenor::PalvenorEmptyState>("competitorNoCompetitors")->messageLabel()->text();
    // Takes the text between the first pair of curly quotes. The lazy match stops at the nearest
    // closing quote, so a second quoted word in the hint would not be drawn in.
    const QRegularExpressionMatch quoted = QRegularExpression(QStringLiteral("\u201C(.+?)\u201D")).match(hint);
    ASSERT_TRUE(quoted.hasMatch()) << hint.toStdString();
    EXPECT_TRUE(choices.contains(quoted.captured(1))) << hint.toStdString();
}

}
}
