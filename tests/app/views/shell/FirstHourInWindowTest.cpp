// What a new user meets in the first hour, through the real main window over the fake store in
// virtual time: notes that stay with their app, suggestion ticks that stay with their list, a
// failed read retried at its time, app icons drawn, and a newly added competitor whose subtitle
// gives the analysis its phrases and the metadata check no change.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>

#include <condition_variable>

#include "app/views/ChildByName.hpp"
#include "app/AppStoreWorld.hpp"
#include "app/keywords/KeywordSort.hpp"
#include "app/library/CompetitorTableModel.hpp"
#include "app/library/CompetitorViewModel.hpp"
#include "app/library/SidebarListView.hpp"
#include "app/library/SidebarViewModel.hpp"
#include "app/pickers/KeywordPickerTableModel.hpp"
#include "app/shell/MainWindow.hpp"
#include "app/shell/MainWindowModel.hpp"
#include "app/views/WindowPixels.hpp"
#include "models/DayKey.hpp"
#include "store/RefreshQueueRepository.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::FakeAnswer;
using testing::placed;
using testing::waitUntil;

constexpr std::int64_t kLumo = 1001;
constexpr std::int64_t kPix = 1002;
constexpr std::int64_t kRival = 2001;
constexpr std::int64_t kSnap = 200'001;

// Rests until the fake clock passes the end of the wait, so the refresh loop wakes when the test
// moves the clock, or when its task is cancelled.
class VirtualTimeSleeper final : public Sleeper {
public:
    explicit VirtualTimeSleeper(std::shared_ptr<testing::FakeClock> clock) : clock_(std::move(clock)) {}

    void sleep(double seconds) const override {
        const Date end = clock_->now() + std::chrono::microseconds(static_cast<std::int64_t>(seconds * 1e6));
        std::mutex mutex;
        std::condition_variable_any never;
        std::unique_lock lock(mutex);
        while (clock_->now() < end) {
            never.wait_for(lock, currentStopToken(), std::chrono::milliseconds(2), [] { return false; });
            checkCancellation();
        }
    }

private:
    std::shared_ptr<testing::FakeClock> clock_;
};

class FirstHourInWindowTest : public ::testing::Test {
protected:
    FirstHourInWindowTest() {
        world.serveArtwork(kLumo, testing::png(kLumoColour));
        world.addApp(kLumo, "Lumo", true);
        world.addApp(kPix, "Pix", true);
        world.searchResults("photo", {kRival, kLumo, kPix});
        window.resize(1800, 900);
        window.show();
        QApplication::setActiveWindow(&window);
    }

    std::unique_ptr<AppEnvironment> makeEnvironment() const {
        AppEnvironmentSetup setup = world.harness.setup();
        setup.sleeper = std::make_shared<VirtualTimeSleeper>(world.harness.net.clock);
        return std::make_unique<AppEnvironment>(world.container(), setup);
    }
    template <typename T = QWidget> T* find(const char* name) const { return testing::child<T>(window, name); }
    QTableView* table() const { return find<QTableView>("keywordTable"); }
    QString cell(int row, KeywordColumn column) const {
        return table()->model()->index(row, int(column)).data().toString();
    }
    void selectApp(std::int64_t app) {
        env->setSelectedAppID(AppID{app});
        testing::drainEvents();
    }
    void selectAppWithRows(std::int64_t app) {
        selectApp(app);
        ASSERT_TRUE(waitUntil([&] { return table() && table()->model()->rowCount() > 0; }));
    }
    // Chooses the table's only row, and waits for the inspector to show it.
    QPlainTextEdit* inspectOnlyRow() {
        table()->selectRow(0);
        auto* notes = find<QPlainTextEdit>("inspectorNotes");
        EXPECT_TRUE(waitUntil([&] { return notes && notes->isVisible(); }));
        return notes;
    }
    std::optional<std::string> storedNotes(std::int64_t app) const {
        const auto tracked = world.container().tracking().trackedKeywords(AppID{app}, "us");
        return tracked.empty() ? std::nullopt : tracked.front().notes;
    }

    const QColor kLumoColour{250, 0, 250};
    testing::AppStoreWorld world;
    std::unique_ptr<AppEnvironment> env = makeEnvironment();
    MainWindow window{*env, [] {}};
};

TEST_F(FirstHourInWindowTest, NotesStayWithTheAppTheyWereWrittenFor) {
    world.track(kLumo, {"photo"}, "us");
    world.track(kPix, {"photo"}, "us");
    selectAppWithRows(kLumo);
    QPlainTextEdit* notes = inspectOnlyRow();
    notes->setFocus();
    QTest::keyClicks(notes, QStringLiteral("Spring campaign"));
    QTest::keyClick(notes, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return storedNotes(kLumo) == "Spring campaign"; }));

    // The same keyword of another app: its own, empty notes, and leaving them saves nothing.
    selectAppWithRows(kPix);
    notes = inspectOnlyRow();
    ASSERT_TRUE(waitUntil([&] { return notes->toPlainText().isEmpty(); }));
    notes->setFocus();
    QTest::keyClick(notes, Qt::Key_Return);
    table()->setFocus();
    testing::drainEvents();
    EXPECT_EQ(storedNotes(kPix), std::nullopt);

    notes->setFocus();
    QTest::keyClicks(notes, QStringLiteral("Pix only"));
    table()->setFocus(); // leaving the field saves what was typed
    ASSERT_TRUE(waitUntil([&] { return storedNotes(kPix) == "Pix only"; }));
    EXPECT_EQ(storedNotes(kLumo), "Spring campaign");
    selectAppWithRows(kLumo);
    EXPECT_TRUE(waitUntil([&] { return cell(0, KeywordColumn::notes) == QStringLiteral("Spring campaign"); }));
}

TEST_F(FirstHourInWindowTest, SuggestionTicksStayWithTheirApp) {
    // Both apps rank for an untracked term: each has it as a suggestion.
    Competitor rival;
    rival.id = AppID{kRival};
    rival.name = "Rival";
    world.container().reads().upsert(
        RankedSearch("grid maker", "us", world.now(), {AppID{kLumo}, AppID{kPix}}, {rival}, 2, SearchSource::itunes),
        world.container().keywords().findOrCreate("grid maker", world.now()));
    const auto openSuggestions = [&] {
        auto* button = find<QAbstractButton>("suggestions");
        EXPECT_TRUE(waitUntil([&] { return button->text() == QStringLiteral("Found 1 Suggestion"); }));
        button->click();
        auto* threshold = find<QComboBox>("keywordPickerThreshold");
        threshold->setCurrentIndex(threshold->findText(QStringLiteral("All popularity")));
        auto* picker = find<QTableView>("keywordPickerTable");
        EXPECT_TRUE(waitUntil([&] { return picker->model()->rowCount() == 1; }));
        return picker;
    };
    world.track(kLumo, {"photo"}, "us");
    world.track(kPix, {"photo"}, "us");
    selectAppWithRows(kLumo);
    QTableView* picker = openSuggestions();
    const QModelIndex tick = picker->model()->index(0, KeywordPickerTableModel::tick);
    QTest::mouseClick(picker->viewport(), Qt::LeftButton, {}, picker->visualRect(tick).center());
    ASSERT_EQ(tick.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
    find<QAbstractButton>("keywordPickerDone")->click();
    ASSERT_TRUE(waitUntil([&] { return !testing::optionalChild<QDialog>(window, QStringLiteral("keywordSuggestionsSheet")); }));

    // Another app's list starts without the first app's ticks, and adding takes nothing of them.
    selectAppWithRows(kPix);
    picker = openSuggestions();
    EXPECT_EQ(picker->model()->index(0, KeywordPickerTableModel::tick).data(Qt::CheckStateRole).value<Qt::CheckState>(),
              Qt::Unchecked);
    auto* add = find<QAbstractButton>("keywordPickerAdd");
    if (add->isEnabled()) add->click();
    testing::drainEvents();
    EXPECT_EQ(world.container().tracking().trackedKeywords(AppID{kPix}, "us").size(), 1u);
    EXPECT_EQ(world.container().tracking().trackedKeywords(AppID{kLumo}, "us").size(), 1u);
}

TEST_F(FirstHourInWindowTest, AReadThatFailedIsReadAgainAtItsRetryTimeAndTheToolbarSaysItWaits) {
    world.searchFault("selfie", FakeAnswer::failure(503));
    selectApp(kLumo); // none tracked yet: the table is empty
    env->startBackgroundWork();
    ASSERT_TRUE(waitUntil([&] { return env->lastRefreshAt().has_value(); }));

    // Adding checks the keyword at once; the store fails it, so it waits for its retry.
    world.track(kLumo, {"selfie"}, "us");
    find<QAbstractButton>("refreshButton")->click();
    auto* note = find<QLabel>("refreshNote");
    ASSERT_TRUE(waitUntil([&] { return note->isVisible() && note->text() == QStringLiteral("1 keyword waiting to retry"); }))
        << note->text().toStdString();
    const auto retryAt = RefreshQueueRepository(world.database()).nextRetryDate(DayKey::from(world.now()));
    ASSERT_TRUE(retryAt);
    const Date failedAt = world.now();

    // The store answers again; the loop, resting until its next tick, wakes at the retry time.
    world.searchAnswers("selfie");
    world.searchResults("selfie", placed(30, {{kLumo, 4}}));
    world.harness.net.clock->set(*retryAt + std::chrono::seconds(1));
    ASSERT_TRUE(waitUntil([&] { return cell(0, KeywordColumn::position) == QStringLiteral("#4"); }))
        << cell(0, KeywordColumn::position).toStdString();
    EXPECT_LT(world.now() - failedAt, std::chrono::seconds(300));
    EXPECT_TRUE(waitUntil([&] { return !note->isVisible(); }));
}

TEST_F(FirstHourInWindowTest, TheSidebarDrawsTheAppsIcon) {
    selectApp(kLumo);
    auto* sidebar = find<SidebarListView>("sidebarList");
    ASSERT_TRUE(sidebar);
    EXPECT_TRUE(waitUntil([&] { return testing::pixelsOf(*sidebar->viewport(), kLumoColour) > 200; }));
    EXPECT_EQ(world.store().received(world.artworkPath(kLumo)).size(), 1u);
}

TEST_F(FirstHourInWindowTest, AnAddedCompetitorsSubtitleGivesItsPhrasesAndIsNoChange) {
    // Added as the add-app sheet adds it: a lookup, which has no subtitle, and its App Store page.
    world.storeName(kSnap, "Snap Collage");
    world.appPage(kSnap, "Snap Collage", "Photo grid maker");
    world.container().trackingService().addApp(std::to_string(kSnap), "us", false, std::nullopt);
    world.searchResults("photo grid maker", placed(30, {{kSnap, 2}, {kLumo, 4}}));
    world.searchResults("grid maker", placed(30, {{kSnap, 10}, {kLumo, 21}}));
    world.track(kLumo, {"photo"}, "us");
    // Stored behind the library's back: the start-up read may have been taken before it.
    bool reloaded = false;
    env->sidebar().load([&] { reloaded = true; });
    ASSERT_TRUE(waitUntil([&] { return reloaded; }));
    selectApp(kLumo);
    window.model().setTab(MainTab::competitors);
    QComboBox* competitor = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        competitor = find<QComboBox>("competitorPicker");
        return competitor && competitor->isVisible() && competitor->count() == 1;
    }));
    competitor->setCurrentIndex(0);
    find<QAbstractButton>("competitorAnalyze")->click();
    auto* rows = find<QTableView>("competitorTable");
    ASSERT_TRUE(waitUntil([&] { return rows->model()->rowCount() > 0; }, std::chrono::seconds(60)))
        << find<QLabel>("competitorMessage")->text().toStdString();
    QStringList terms;
    for (const auto& row : static_cast<CompetitorTableModel*>(rows->model())->rows()) {
        terms << QString::fromStdString(row.term);
    }
    EXPECT_TRUE(terms.contains(QStringLiteral("photo grid maker"))) << terms.join(u'|').toStdString();

    // The check finds the one change there is: Pix was renamed, the competitor's subtitle was not.
    StoreApp pix;
    pix.id = AppID{kPix};
    pix.name = "Pix";
    world.container().apps().saveMetaSnap(pix, "us", DayKey::from(world.now()));
    world.storeName(kPix, "Pix Pro");
    find<QAbstractButton>("competitorCheckMetadata")->click();
    const CompetitorViewModel& model = env->competitor();
    ASSERT_TRUE(waitUntil([&] { return !model.metadataChanges().empty(); }));
    ASSERT_EQ(model.metadataChanges().size(), 1u);
    EXPECT_EQ(model.metadataChanges()[0].appId, AppID{kPix});
    EXPECT_EQ(model.metadataChanges()[0].field, MetadataChange::Field::title);
}

}
}
