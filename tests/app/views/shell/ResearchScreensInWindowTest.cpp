// The research screens where the main window hosts them: the inspector column follows the
// keyword table's selection, the explorer section searches the selected storefront and offers
// long-tail ideas, and the keyword screen's suggestions button and sheet follow the discovery
// model.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "app/design/SelectableText.hpp"
#include "app/AppEnvironmentHarness.hpp"
#include "app/views/ChildByName.hpp"
#include "app/keywords/KeywordScreenModel.hpp"
#include "app/keywords/KeywordsViewModel.hpp"
#include "app/keywords/ScanControlView.hpp"
#include "app/pickers/KeywordPickerTableModel.hpp"
#include "app/keywords/DiscoveryViewModel.hpp"
#include "app/appleads/AppleAdsSettingsViewModel.hpp"
#include "app/format/ExplorerText.hpp"
#include "app/shell/MainWindow.hpp"
#include "app/shell/SettingsWindow.hpp"
#include "kit/ui/KitLabel.hpp"
#include "kit/ui/HazelSegmented.hpp"
#include "models/DayKey.hpp"
#include "store/CorpusRepository.hpp"
#include "support/AssistiveTechnology.hpp"
#include "support/QStringPrinter.hpp"
#include "support/StoreFormats.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::waitUntil;

// Drives a real main window over a test environment whose store answers are faked, and checks what
// the research screens show as selections, storefronts, connections and scans change. Stored rows
// go in through the container, the selection goes through the environment, and the results are
// read back from widgets found by object name. Data that a screen loads on selection must be
// stored before selectApp(). Since much of the work finishes later, checks poll with waitUntil;
// those made straight after a click state that the change is immediate.
constexpr std::int64_t kApp = 7;

// The fixture's methods return values or drive widgets, and the state they share sits in the four
// members at the end. Many methods are const although they write to the database or click, because
// they act through those members and leave the members themselves unchanged.
class ResearchScreensInWindowTest : public ::testing::Test {
protected:
    // Runs after the members are built, so the window already exists when the app is stored.
    // Nothing is selected here: each test adds its own rows first and then calls selectApp().
    ResearchScreensInWindowTest() {
        StoreApp app;
        app.id = AppID{kApp};
        app.name = "Grid Art";
        app.developerName = "Lumo";
        container.apps().upsert(app, true, now());
        window.show();
    }

    Date now() const { return harness.net.clock->now(); }
    // A stored read of an untracked term that lists the app.
    void rankedFor(const std::string& term) const {
        // The app's id is the single entry in the result list, which puts it at rank 1. The term
        // gets a keyword row through findOrCreate() without going through tracking, and that keeps
        // it eligible as a suggestion.
        Competitor competitor;
        competitor.id = AppID{kApp};
        competitor.name = "Grid Art";
        container.reads().upsert(RankedSearch(term, "us", now(), {AppID{kApp}}, {competitor}, 1, SearchSource::itunes),
                                 container.keywords().findOrCreate(term, now()));
    }
    // One term goes in, so the first id returned is that term's keyword id.
    std::int64_t track(const std::string& term) const {
        return container.tracking().track(AppID{kApp}, {term}, "us", now()).front();
    }
    // Every term is stored with the same figure, 40, and the same day, so text and country are all
    // that tell the rows apart.
    void corpus(const std::string& country, const std::string& term) const {
        const std::string day = DayKey::from(now());
        CorpusRepository(harness.database)
            .upsert({{country, term, CorpusTerm::Source::apple, 40, std::nullopt, day}}, day);
    }
    // Draining the events lets work queued by the selection run before the test looks at a widget.
    // Work that takes longer still needs a waitUntil in the test.
    void selectApp() {
        env->setSelectedAppID(AppID{kApp});
        testing::drainEvents();
    }
    // A control the test goes on to use: a test that meets none fails naming it.
    template <typename T = QWidget> T* find(const char* name, const QWidget& owner) const {
        return testing::child<T>(owner, name);
    }
    template <typename T = QWidget> T* find(const char* name) const { return find<T>(name, window); }
    // Whether a sheet or other window part is there at all.
    bool present(const char* name) const { return testing::optionalChild<QWidget>(window, name) != nullptr; }
    // Pages are told apart by the object name of the stack's current widget. Without a stack or a
    // current page the result is an empty string, which fails a comparison with a page name
    // instead of crashing.
    QString currentPage(const char* stackOwner) const {
        const auto* stack = find(stackOwner)->findChild<QStackedWidget*>();
        return stack && stack->currentWidget() ? stack->currentWidget()->objectName() : QString();
    }
    // Reads the first column in the model's row order, so comparing the result with a list checks
    // the order as well as the terms.
    QStringList explorerTerms() const {
        QStringList terms;
        const auto* model = find<QTableView>("explorerTable")->model();
        for (int row = 0; row < model->rowCount(); ++row) terms.append(model->index(row, 0).data().toString());
        return terms;
    }
    // The explorer is the second segment, index 1. A failed ASSERT leaves just this helper, so a
    // caller that must stop as well wraps the call in ASSERT_NO_FATAL_FAILURE. With 0 rows the
    // wait can succeed at once, before any search has finished.
    void showExplorer(int rows) const {
        find<palvenor::HazelSegmented>("sectionPicker")->segments().at(1)->click();
        ASSERT_TRUE(waitUntil([&] { return explorerTerms().size() == rows; }));
    }
    // Whether the explorer's sync button is enabled with the help of that connection state.
    bool syncOffered(bool connected) const {
        // The enabled state must equal the connection state, so the same check serves both ways:
        // enabled with the connected help, or disabled with the other. The expected text passes
        // through plainToolTip() since the button's tooltip is compared in that form.
        const auto* sync = find<QAbstractButton>("explorerSync");
        const QString help = palvenor::plainToolTip(QString::fromStdString(syncTopTermsHelp(connected, false)));
        return sync->isEnabled() == connected && sync->toolTip() == help;
    }
    // Fills in the identifiers, generates a key and picks an account before saving, then waits
    // until the credentials count as stored. Works before or after the explorer is opened, and the
    // two sync tests rely on both orders.
    void saveAppleAdsCredentials() {
        auto& connection = env->appleAdsSettings();
        connection.setClientId("SEARCHADS.client");
        connection.setTeamId("SEARCHADS.team");
        connection.setKeyId("key");
        connection.generateKey();
        connection.setSelectedAccountId("777");
        connection.save();
        ASSERT_TRUE(waitUntil([&] { return connection.hasStoredCredentials(); }));
    }
    // Chooses the explorer's rows of these terms, as clicks with Ctrl held would.
    void chooseInExplorer(const QStringList& terms) const {
        auto* table = find<QTableView>("explorerTable");
        // Starts from an empty selection so that a second call replaces the first choice. Terms
        // without a row are skipped silently, which is why callers wait for the expected row count
        // first.
        table->clearSelection();
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            if (terms.contains(table->model()->index(row, 0).data().toString())) {
                // Select adds to what is already chosen, where ClearAndSelect would leave just the
                // last match. Rows widens the choice to the full row, which selectedRows() needs
                // in order to report it.
                table->selectionModel()->select(table->model()->index(row, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
            }
        }
    }
    // Opens the explorer's row menu on the first chosen row and chooses the item.
    void chooseExplorerMenuItem(const QString& text) const {
        // At least one row must be chosen beforehand, because front() on an empty list is
        // undefined. The row must also be scrolled into view, or its visual rectangle is empty and
        // the event lands in the wrong place.
        auto* table = find<QTableView>("explorerTable");
        const QModelIndex row = table->selectionModel()->selectedRows().front();
        const QPoint at = table->visualRect(row).center();
        // The event goes to the viewport, whose coordinates visualRect() uses; the global position
        // is derived from the same point so that both agree.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, table->viewport()->mapToGlobal(at));
        QApplication::sendEvent(table->viewport(), &event);
        auto* menu = find<QMenu>("explorerMenu");
        // This can be reached with the menu still showing only if the menu opens without blocking;
        // a menu run with exec() would hold sendEvent() until it closed.
        ASSERT_TRUE(menu && menu->isVisible());
        for (QAction* action : menu->actions()) {
            if (action->text() == text) {
                // Triggering an action from code does not dismiss its menu, so the menu is closed
                // by hand. The return keeps a match from reaching the failure below.
                action->trigger();
                menu->close();
                return;
            }
        }
        FAIL() << "no item " << text.toStdString();
    }
    // The open long-tail sheets (at most one while all is well).
    std::vector<QDialog*> longTailSheets() const {
        std::vector<QDialog*> sheets;
        for (auto* dialog : window.findChildren<QDialog*>()) {
            // A closed dialog can remain a child until its deletion is processed, so hidden ones
            // are left out. The title separates these sheets from other dialogs of the window.
            if (dialog->isVisible() && dialog->windowTitle() == QStringLiteral("Long-tail ideas")) sheets.push_back(dialog);
        }
        return sheets;
    }
    // Returns null for two open sheets as well as for none, so a request that stacks a second
    // sheet on the first shows up as a failure.
    QDialog* longTailSheet() const {
        const auto sheets = longTailSheets();
        return sheets.size() == 1 ? sheets.front() : nullptr;
    }
    // The sheet's keywords once every candidate is evaluated.
    QStringList evaluatedLongTail(int count) const {
        QStringList terms;
        // The sheet is looked up again on every poll, as it may be replaced while waiting. Rows
        // count once the progress text is hidden. EXPECT is used because ASSERT cannot return from
        // a function with a result; after a timeout the terms present are still returned, so the
        // caller's comparison shows them.
        EXPECT_TRUE(waitUntil([&] {
            auto* sheet = longTailSheet();
            if (!sheet || testing::child<QWidget>(*sheet, QStringLiteral("keywordPickerProgressText"))->isVisible())
                return false;
            return testing::child<QTableView>(*sheet, QStringLiteral("keywordPickerTable"))->model()->rowCount() == count;
        }));
        if (auto* sheet = longTailSheet()) {
            const auto* model = testing::child<QTableView>(*sheet, QStringLiteral("keywordPickerTable"))->model();
            for (int row = 0; row < model->rowCount(); ++row)
                terms.append(model->index(row, KeywordPickerTableModel::keyword).data().toString());
        }
        return terms;
    }
    void tickInLongTail(const QString& term) const {
        // Exactly one sheet must be open, since the null result for none or several is
        // dereferenced here.
        auto* table = testing::child<QTableView>(*longTailSheet(), QStringLiteral("keywordPickerTable"));
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            if (table->model()->index(row, KeywordPickerTableModel::keyword).data().toString() == term) {
                // A real click in the middle of the tick cell exercises the table's own mouse
                // handling instead of setting the model directly.
                const QRect tick = table->visualRect(table->model()->index(row, KeywordPickerTableModel::tick));
                QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, tick.center());
                return;
            }
        }
        ADD_FAILURE() << "no row " << term.toStdString();
    }
    // Covers the "us" storefront alone; as a set, the result compares without regard to tracking
    // order.
    std::set<std::string> trackedTerms() const {
        std::set<std::string> terms;
        for (const auto& keyword : container.tracking().trackedKeywords(AppID{kApp}, "us")) terms.insert(keyword.term);
        return terms;
    }
    // Every search lists the app first.
    void storeListsTheApp() {
        // App 7 comes before app 8 in every answer, which is where the rank "1" expected in the
        // long-tail sheet comes from.
        harness.net.store.respond("/search", [](const testing::ReceivedRequest&) {
            return testing::FakeAnswer::ok(testing::formats::itunesAnswer(
                {testing::formats::itunesApp(kApp, "Grid Art"), testing::formats::itunesApp(8, "Other")}));
        });
    }

    // Declaration order matters: the container and the environment are made from the harness, and
    // the window holds on to the environment. Destruction runs in reverse, so the window goes
    // before what it uses.
    testing::AppEnvironmentHarness harness;
    EngineContainer container = harness.container();
    std::unique_ptr<AppEnvironment> env = harness.make();
    MainWindow window{*env, [] {}};
};

TEST_F(ResearchScreensInWindowTest, TheInspectorColumnShowsTheKeywordChosenInTheTable) {
    const std::int64_t keyword = track("grid art");
    container.tracking().setNotes(AppID{kApp}, keyword, "us", "Spring campaign");
    // Notes and rank are stored before the app is selected, so they are in place when the table
    // and the inspector first load.
    container.ranks().upsert({{AppID{kApp}, keyword, "us", DayKey::from(now()), 12}});
    selectApp();
    ASSERT_EQ(window.inspectorColumn()->objectName(), QStringLiteral("keywordInspector"));
    EXPECT_EQ(currentPage("keywordInspector"), QStringLiteral("inspectorEmpty"));

    auto* table = find<QTableView>("keywordTable");
    ASSERT_TRUE(waitUntil([&] { return table->model()->rowCount() == 1; }));
    table->selectRow(0);
    ASSERT_EQ(env->selectedKeywordId(), keyword);
    ASSERT_TRUE(waitUntil([&] { return find<SelectableText>("inspectorTerm")->text() == QStringLiteral("grid art"); }));
    EXPECT_EQ(currentPage("keywordInspector"), QStringLiteral("inspectorContent"));
    ASSERT_TRUE(waitUntil(
        [&] { return find<QPlainTextEdit>("inspectorNotes")->toPlainText() == QStringLiteral("Spring campaign"); }));

    table->clearSelection();
    // The table's selection and the environment's keyword id are both cleared, so the check is
    // that the column empties once neither names a keyword.
    env->setSelectedKeywordId(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return currentPage("keywordInspector") == QStringLiteral("inspectorEmpty"); }));
}

TEST_F(ResearchScreensInWindowTest, TheExplorerSectionSearchesTheSelectedStorefront) {
    corpus("us", "grid art");
    corpus("gb", "colour grid");
    selectApp();
    find<palvenor::HazelSegmented>("sectionPicker")->segments().at(1)->click();
    ASSERT_EQ(window.content()->objectName(), QStringLiteral("explorerSection"));
    ASSERT_TRUE(waitUntil([&] { return explorerTerms() == QStringList{QStringLiteral("grid art")}; }));

    // Changes the storefront while the explorer is open. The wait compares the whole list, so the
    // "us" term must be gone as well as the "gb" term present.
    env->setSelectedCountry("gb");
    ASSERT_TRUE(waitUntil([&] { return explorerTerms() == QStringList{QStringLiteral("colour grid")}; }));
}

// The explorer's "Sync Apple Top Terms" follows the Apple Ads connection as it changes, with no
// search in between: disabled with the connect help after Disconnect, offered once credentials are
// saved.
TEST_F(ResearchScreensInWindowTest, TheExplorersSyncIsDisabledOnceAppleAdsIsDisconnected) {
    ASSERT_NO_FATAL_FAILURE(saveAppleAdsCredentials());
    selectApp();
    ASSERT_NO_FATAL_FAILURE(showExplorer(0));
    ASSERT_TRUE(waitUntil([&] { return syncOffered(true); })) << "connected when the explorer opened";

    SettingsWindow settings{*env};
    // Settings and main window share one environment, which is how a click in one reaches the
    // button in the other. The disconnect button belongs to the settings window, so the lookup
    // names that owner.
    settings.show();
    settings.tabs()->setCurrentIndex(1);
    find<QAbstractButton>("appleAdsDisconnect", settings)->click();
    EXPECT_TRUE(waitUntil([&] { return syncOffered(false); }));
}

TEST_F(ResearchScreensInWindowTest, TheExplorersSyncIsOfferedOnceAppleAdsCredentialsAreSaved) {
    selectApp();
    ASSERT_NO_FATAL_FAILURE(showExplorer(0));
    ASSERT_TRUE(waitUntil([&] { return syncOffered(false); })) << "not connected when the explorer opened";

    ASSERT_NO_FATAL_FAILURE(saveAppleAdsCredentials());
    EXPECT_TRUE(waitUntil([&] { return syncOffered(true); }));
}

TEST_F(ResearchScreensInWindowTest, LongTailIdeasFillTheirSheetWithTheChosenTermsPhrasesAndTrackWhatIsPicked) {
    storeListsTheApp();
    corpus("us", "grid art");
    corpus("us", "grid maker");
    selectApp();
    showExplorer(2);
    auto* longTail = find<QAbstractButton>("explorerLongTail");
    EXPECT_FALSE(longTail->isEnabled());
    chooseInExplorer({"grid art", "grid maker"});
    ASSERT_TRUE(longTail->isEnabled());
    longTail->click();

    QDialog* sheet = longTailSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(testing::child<QLabel>(*sheet, QStringLiteral("keywordPickerSubtitle"))->text(),
              QStringLiteral("Combinations of words from the selected keywords. Specific phrases are often easier to "
                             "rank for."));
    EXPECT_EQ(testing::child<QComboBox>(*sheet, QStringLiteral("keywordPickerThreshold"))->currentText(),
              QStringLiteral("All popularity"));
    // Four pairs and six triples of "grid", "art" and "maker", less the chosen terms themselves,
    // each searched in the market with the app's rank.
    const QStringList phrases = evaluatedLongTail(10);
    for (const char* phrase : {"art grid", "art maker", "maker grid", "maker art", "grid art maker", "maker art grid"})
        EXPECT_TRUE(phrases.contains(QString::fromLatin1(phrase))) << phrase;
    EXPECT_FALSE(phrases.contains(QStringLiteral("grid art")));
    auto* table = testing::child<QTableView>(*sheet, QStringLiteral("keywordPickerTable"));
    EXPECT_EQ(table->model()->index(0, KeywordPickerTableModel::rank).data().toString(), QStringLiteral("1"));
    EXPECT_EQ(table->horizontalHeader()->sortIndicatorSection(), int(KeywordPickerTableModel::popularity));
    EXPECT_EQ(table->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);

    tickInLongTail(QStringLiteral("art maker"));
    // A QPointer turns null when the dialog is destroyed, so the wait proves that the sheet is
    // deleted and not merely hidden.
    QPointer<QDialog> added = sheet;
    testing::child<QAbstractButton>(*sheet, QStringLiteral("keywordPickerAdd"))->click();
    ASSERT_TRUE(waitUntil([&] { return !added; }));
    EXPECT_EQ(trackedTerms(), std::set<std::string>{"art maker"});

    // Closed by "Done", the sheet goes; the button opens a new one with nothing ticked.
    longTail->click();
    QPointer<QDialog> again = longTailSheet();
    ASSERT_TRUE(again);
    EXPECT_EQ(testing::child<QLabel>(*again, QStringLiteral("keywordPickerCount"))->text(),
              QStringLiteral("0 keywords selected"));
    testing::child<QAbstractButton>(*again, QStringLiteral("keywordPickerDone"))->click();
    ASSERT_TRUE(waitUntil([&] { return !again; }));
}

TEST_F(ResearchScreensInWindowTest, TheRowMenusLongTailIdeasReplaceAnOpenSheet) {
    storeListsTheApp();
    for (const char* term : {"grid art", "grid maker", "photo collage editor", "pixel drawing studio"})
        corpus("us", term);
    selectApp();
    showExplorer(4);
    chooseInExplorer({"grid art"});
    chooseExplorerMenuItem(QStringLiteral("Long-tail Ideas from Selection"));
    // Two words give two ordered pairs; without the chosen "grid art" itself, "art grid" is left.
    EXPECT_EQ(evaluatedLongTail(1), QStringList{QStringLiteral("art grid")});
    QPointer<QDialog> first = longTailSheet();
    ASSERT_TRUE(first);
    // Ticked but not added, so that the later checks can show that the tick neither carries over
    // to the new sheet nor tracks the term.
    tickInLongTail(QStringLiteral("art grid"));

    // A new request while the sheet is open replaces it; nine words make more than 40 phrases.
    chooseInExplorer({"grid art", "grid maker", "photo collage editor", "pixel drawing studio"});
    chooseExplorerMenuItem(QStringLiteral("Long-tail Ideas from Selection"));
    ASSERT_TRUE(waitUntil([&] { return !first; }));
    // Nine different words make 9 x 8 = 72 ordered pairs before any triple, so 40 rows show the
    // cap at work and not a shortage of phrases.
    EXPECT_EQ(evaluatedLongTail(40).size(), 40);
    ASSERT_TRUE(longTailSheet());
    EXPECT_EQ(testing::child<QLabel>(*longTailSheet(), QStringLiteral("keywordPickerCount"))->text(),
              QStringLiteral("0 keywords selected"));
    EXPECT_TRUE(trackedTerms().empty());
}

TEST_F(ResearchScreensInWindowTest, TheSuggestionsButtonCountsTheStoredSuggestionsOfTheSelectedApp) {
    rankedFor("grid maker");
    selectApp();
    auto* button = find<QAbstractButton>("suggestions");
    ASSERT_TRUE(waitUntil([&] { return button->text() == QStringLiteral("Found 1 Suggestion"); }));
    EXPECT_EQ(env->discovery().found().front().term, "grid maker");
    // A screen reader announces the title as it stands.
    EXPECT_EQ(testing::announcedName(button), QStringLiteral("Found 1 Suggestion"));

    // The suggestions follow the storefront.
    env->setSelectedCountry("gb");
    // The stored read belongs to "us", so "gb" has no suggestion and the label falls back to the
    // plain title without a count.
    ASSERT_TRUE(waitUntil([&] { return button->text() == QStringLiteral("Suggestions"); }));
    EXPECT_EQ(testing::announcedName(button), QStringLiteral("Suggestions"));
}

TEST_F(ResearchScreensInWindowTest, TheSuggestionsSheetScansByItselfStopsAndTracksWhatIsPicked) {
    // Every search hangs, so the scan runs until it is stopped.
    harness.net.store.respond("/search",
                              [](const testing::ReceivedRequest&) { return testing::FakeAnswer::stalled(); });
    selectApp();
    auto* button = find<QAbstractButton>("suggestions");
    ASSERT_TRUE(button->isEnabled());
    button->click();
    auto* sheet = find<QDialog>("keywordSuggestionsSheet");
    ASSERT_TRUE(sheet && sheet->isVisible());
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Keyword Suggestions"));
    EXPECT_EQ(find<QLabel>("keywordPickerStatus")->text().toStdString(), KeywordScreenModel::kSuggestionsStatus);

    // Nothing found yet: the sheet scans 80 candidates by itself.
    auto* scanning = find("suggestionsScanning");
    auto* findMore = find<QToolButton>("suggestionsFindMore");
    ASSERT_TRUE(waitUntil([&] { return scanning->isVisible(); }));
    EXPECT_FALSE(findMore->isVisible());
    // Dereferenced without a check because the visible scanning row implies a scan in progress.
    // The total may be below the limit when fewer candidates are gathered, hence the comparison
    // with "at most".
    const auto progress = *env->discovery().progress();
    EXPECT_LE(progress.total, KeywordScreenModel::kFindMoreLimit);
    EXPECT_EQ(find<QLabel>("suggestionsScanText")->text(),
              ScanControlView::scanningText(progress.checked, progress.total));
    EXPECT_EQ(button->text(), QStringLiteral(u"Finding Suggestions\u2026"));

    find<QAbstractButton>("suggestionsStop")->click();
    // Checked without waiting: stopping must clear the progress within the click, even though the
    // hung searches have not answered.
    EXPECT_FALSE(env->discovery().progress());
    EXPECT_TRUE(findMore->isVisible());
    EXPECT_EQ(findMore->toolTip(), ScanControlView::kFindMoreHelp);
    QStringList items;
    for (const auto* action : findMore->menu()->actions()) items.append(action->text());
    // Both labels follow the same pace of three seconds a keyword: 80 x 3 = 240 seconds is 4
    // minutes, and 300 x 3 = 900 seconds is 15.
    EXPECT_EQ(items, (QStringList{QStringLiteral("Find More (80 keywords, about 4 min)"),
                                  QStringLiteral("Deep Scan (300 keywords, about 15 min)")}));
    // "Deep Scan" scans again, until it is stopped.
    findMore->menu()->actions().at(1)->trigger();
    ASSERT_TRUE(waitUntil([&] { return env->discovery().isScanning(); }));
    find<QAbstractButton>("suggestionsStop")->click();
    EXPECT_FALSE(env->discovery().isScanning());

    // The store answers again, and a suggestion was stored since: the next scan lists it.
    harness.net.store.respond("/search", [](const testing::ReceivedRequest&) {
        return testing::FakeAnswer::ok(testing::formats::itunesAnswer({}));
    });
    harness.net.store.release();
    rankedFor("grid maker");
    findMore->click();
    auto* table = find<QTableView>("keywordPickerTable");
    // Waits for the result and for the end of the scan together, since the suggestion could be
    // listed while searches are still running.
    ASSERT_TRUE(waitUntil([&] { return env->discovery().found().size() == 1 && !env->discovery().progress(); }));
    // Unscored, it hides below the picker's starting threshold until the user lowers it.
    EXPECT_EQ(table->model()->rowCount(), 0);
    auto* threshold = find<QComboBox>("keywordPickerThreshold");
    threshold->setCurrentIndex(threshold->findText(QStringLiteral("All popularity")));
    ASSERT_EQ(table->model()->rowCount(), 1);
    EXPECT_EQ(table->model()->index(0, KeywordPickerTableModel::keyword).data().toString(),
              QStringLiteral("grid maker"));
    EXPECT_EQ(find<QLabel>("keywordPickerSubtitle")->text().toStdString(),
              "Grid Art ranks for 1 untracked keywords in \U0001F1FA\U0001F1F8 United States");

    // Adding tracks the term; it leaves the suggestions and the sheet closes.
    const QRect tick = table->visualRect(table->model()->index(0, KeywordPickerTableModel::tick));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, tick.center());
    find<QAbstractButton>("keywordPickerAdd")->click();
    ASSERT_TRUE(waitUntil([&] { return !present("keywordSuggestionsSheet"); }));
    ASSERT_TRUE(waitUntil([&] { return env->discovery().found().empty(); }));
    const auto tracked = container.tracking().trackedKeywords(AppID{kApp}, "us");
    ASSERT_EQ(tracked.size(), 1u);
    EXPECT_EQ(button->text(), QStringLiteral("Suggestions"));
}

TEST_F(ResearchScreensInWindowTest, TheSuggestionsScanShowsFromItsStartAndOutlivesItsSheet) {
    // The scan gathers its candidates from the store's hints first, and they never come.
    const char* hints = "/WebObjects/MZSearchHints.woa/wa/hints";
    for (const char* path : {"/search", hints}) {
        harness.net.store.respond(path, [](const testing::ReceivedRequest&) { return testing::FakeAnswer::stalled(); });
    }
    selectApp();
    auto* button = find<QAbstractButton>("suggestions");
    button->click();
    // Drains the events once instead of polling, so the scanning row has to appear at the start
    // and not when the first candidates arrive.
    testing::drainEvents();
    EXPECT_TRUE(find("suggestionsScanning")->isVisible());
    EXPECT_TRUE(find("suggestionsStop")->isVisible());
    ASSERT_TRUE(waitUntil([&] { return !harness.net.store.received(hints).empty(); }));
    // The number of hint requests so far is the baseline: a reopened sheet that started its own
    // scan would ask again and raise it.
    const auto asked = harness.net.store.received(hints).size();

    // Closed by "Done" or by Escape, the sheet leaves its scan running; reopened, it shows it.
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Done");
        if (escape) {
            QTest::keyClick(find<QDialog>("keywordSuggestionsSheet"), Qt::Key_Escape);
        } else {
            find<QAbstractButton>("keywordPickerDone")->click();
        }
        // Waits for the old sheet to be gone before the button is clicked again, so that the
        // lookups by name below find the new sheet's widgets.
        ASSERT_TRUE(waitUntil([&] { return !present("keywordSuggestionsSheet"); }));
        EXPECT_TRUE(env->discovery().isScanning());
        EXPECT_EQ(button->text(), QStringLiteral(u"Finding Suggestions\u2026"));

        button->click();
        testing::drainEvents();
        EXPECT_TRUE(find("suggestionsScanning")->isVisible());
        EXPECT_TRUE(find("suggestionsStop")->isVisible());
        EXPECT_FALSE(find("suggestionsFindMore")->isVisible());
        EXPECT_EQ(harness.net.store.received(hints).size(), asked) << "the running scan, not a new one";
    }

    // The next load ends it: another storefront's suggestions have no scan.
    find<QAbstractButton>("keywordPickerDone")->click();
    ASSERT_TRUE(waitUntil([&] { return !present("keywordSuggestionsSheet"); }));
    // The sheet is closed at this point, so the scan ends because of the storefront change and not
    // through a control in the sheet.
    env->setSelectedCountry("gb");
    testing::drainEvents();
    EXPECT_FALSE(env->discovery().isScanning());
    EXPECT_EQ(button->text(), QStringLiteral("Suggestions"));
}

}
}
