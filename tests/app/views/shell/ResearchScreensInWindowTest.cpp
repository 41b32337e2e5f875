// The research screens where the main window hosts them: the inspector column follows the
// keyword table's selection, the explorer section searches the selected storefront, and the
// keyword screen's suggestions button follows the discovery model.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTableView>

#include "app/AppEnvironmentHarness.hpp"
#include "app/keywords/KeywordsViewModel.hpp"
#include "app/research/DiscoveryViewModel.hpp"
#include "app/shell/MainWindow.hpp"
#include "kit/ui/HazelSegmented.hpp"
#include "models/DayKey.hpp"
#include "store/CorpusRepository.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::waitUntil;

constexpr std::int64_t kApp = 7;

class ResearchScreensInWindowTest : public ::testing::Test {
protected:
    ResearchScreensInWindowTest() {
        StoreApp app;
        app.id = AppID{kApp};
        app.name = "Grid Art";
        app.developerName = "Lumo";
        container.apps().upsert(app, true, now());
        window.show();
    }

    Date now() const { return harness.net.clock->now(); }
    std::int64_t track(const std::string& term) const {
        return container.tracking().track(AppID{kApp}, {term}, "us", now()).front();
    }
    void corpus(const std::string& country, const std::string& term) const {
        const std::string day = DayKey::from(now());
        CorpusRepository(harness.database)
            .upsert({{country, term, CorpusTerm::Source::apple, 40, std::nullopt, day}}, day);
    }
    void selectApp() {
        env->setSelectedAppID(AppID{kApp});
        testing::drainEvents();
    }
    template <typename T = QWidget> T* find(const char* name) const {
        return window.findChild<T*>(QString::fromLatin1(name));
    }
    QString currentPage(const char* stackOwner) const {
        return find(stackOwner)->findChild<QStackedWidget*>()->currentWidget()->objectName();
    }
    QStringList explorerTerms() const {
        QStringList terms;
        const auto* model = find<QTableView>("explorerTable")->model();
        for (int row = 0; row < model->rowCount(); ++row) terms.append(model->index(row, 0).data().toString());
        return terms;
    }

    testing::AppEnvironmentHarness harness;
    EngineContainer container = harness.container();
    std::unique_ptr<AppEnvironment> env = harness.make();
    MainWindow window{*env, [] {}};
};

TEST_F(ResearchScreensInWindowTest, TheInspectorColumnShowsTheKeywordChosenInTheTable) {
    const std::int64_t keyword = track("grid art");
    container.tracking().setNotes(AppID{kApp}, keyword, "us", "Spring campaign");
    container.ranks().upsert({{AppID{kApp}, keyword, "us", DayKey::from(now()), 12}});
    selectApp();
    ASSERT_EQ(window.inspectorColumn()->objectName(), QStringLiteral("keywordInspector"));
    EXPECT_EQ(currentPage("keywordInspector"), QStringLiteral("inspectorEmpty"));

    auto* table = find<QTableView>("keywordTable");
    ASSERT_TRUE(waitUntil([&] { return table->model()->rowCount() == 1; }));
    table->selectRow(0);
    EXPECT_EQ(env->selectedKeywordId(), keyword);
    ASSERT_TRUE(waitUntil([&] { return find<QLabel>("inspectorTerm")->text() == QStringLiteral("grid art"); }));
    EXPECT_EQ(currentPage("keywordInspector"), QStringLiteral("inspectorContent"));
    ASSERT_TRUE(waitUntil(
        [&] { return find<QPlainTextEdit>("inspectorNotes")->toPlainText() == QStringLiteral("Spring campaign"); }));

    table->clearSelection();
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

    env->setSelectedCountry("gb");
    ASSERT_TRUE(waitUntil([&] { return explorerTerms() == QStringList{QStringLiteral("colour grid")}; }));
}

TEST_F(ResearchScreensInWindowTest, TheSuggestionsButtonCountsTheStoredSuggestionsOfTheSelectedApp) {
    // A stored read of an untracked term that lists the app.
    const std::int64_t keyword = container.keywords().findOrCreate("grid maker", now());
    Competitor competitor;
    competitor.id = AppID{kApp};
    competitor.name = "Grid Art";
    container.reads().upsert(
        RankedSearch("grid maker", "us", now(), {AppID{kApp}}, {competitor}, 1, SearchSource::itunes), keyword);
    selectApp();
    auto* button = find<QAbstractButton>("suggestions");
    ASSERT_TRUE(waitUntil([&] { return button->text() == QStringLiteral("Found 1 Suggestion"); }));
    EXPECT_EQ(env->discovery().found().front().term, "grid maker");

    // The suggestions follow the storefront.
    env->setSelectedCountry("gb");
    ASSERT_TRUE(waitUntil([&] { return button->text() == QStringLiteral("Suggestions"); }));
}

}
}
