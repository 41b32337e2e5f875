/*
 * Drives the optimizer screen by typing and clicking in its widgets, then compares the widgets
 * with the view model's draft and the clipboard. The fixture stores one app with two tracked
 * keywords, but the screen stays empty until a test passes that app to setSelection(). Rows arrive
 * through the event loop, so the tests wait for the empty state to go before they count rows.
 * Edits take effect at once and are checked without a wait.
 */
#include "app/views/ChildByName.hpp"
#include "app/optimizer/OptimizerView.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTest>

#include "app/optimizer/OptimizerViewModel.hpp"
#include "support/LoopbackOnlyTransport.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::waitUntil;

// Members are built in the order they are declared and destroyed in reverse. The model is given
// the container and jobs, and the view is given the model, so each must stay below what it uses.
// The constructor body runs after all of them exist, so the app and keywords are stored with the
// view already built.
class OptimizerViewTest : public ::testing::Test {
protected:
    OptimizerViewTest() {
        app.id = AppID{1};
        app.name = "Lumo - Photo Editor";
        container.apps().upsert(app, true, SystemNow().now());
        // The row counts of 2 in the tests below come from these two phrases.
        container.tracking().track(app.id, {"photo editor", "collage maker"}, "us", SystemNow().now());
        view.resize(1100, 760);
        view.show();
    }

    template <typename T> T* find(const char* name) const { return testing::child<T>(view, name); }
    // isVisible() is also false while the window itself is hidden, so a false result means "has
    // rows" only when the view is shown.
    bool showsEmptyState() const { return find<QWidget>("optimizerEmptyState")->isVisible(); }

    EngineContainer container{kestravo::testing::loopbackTransport(), AppDatabase::inMemory(), std::make_shared<SystemNow>(),
                              std::make_shared<TaskSleeper>()};
    StoreApp app;
    BackgroundJobs jobs;
    OptimizerViewModel model{container, jobs};
    OptimizerView view{model};
};

// The two keywords are in the database here too; nothing shows because no app has been selected.
TEST_F(OptimizerViewTest, WithoutKeywordsTheListIsEmptyAndNothingCanBeGenerated) {
    EXPECT_TRUE(showsEmptyState());
    EXPECT_FALSE(find<QAbstractButton>("optimizerGenerate")->isEnabled());
    EXPECT_FALSE(find<QAbstractButton>("optimizerTagByField")->isEnabled());
    EXPECT_EQ(find<QLabel>("optimizerCoverageShare")->text(), QStringLiteral("0% of keyword value"));
    EXPECT_FALSE(find<QWidget>("optimizerSuggestions")->isVisible());
}

TEST_F(OptimizerViewTest, TypingUpdatesTheDraftItsCountsAndItsCoverage) {
    model.setSelection(app, "us");
    // The brand is the part of the app's name before " - ", and waiting for it as well keeps the
    // brand field check below from running too early.
    ASSERT_TRUE(waitUntil([&] { return !showsEmptyState() && model.brand() == "Lumo"; }));
    EXPECT_EQ(find<QListView>("optimizerCandidateList")->model()->rowCount(), 2);
    EXPECT_TRUE(find<QAbstractButton>("optimizerTagByField")->isEnabled());
    EXPECT_EQ(find<QLineEdit>("optimizerBrand")->text(), QStringLiteral("Lumo"));

    auto* title = find<QLineEdit>("optimizerTitle");
    // Cleared first, so that the typed keys alone make up the title.
    title->clear();
    QTest::keyClicks(title, QStringLiteral("Photo Editor"));
    EXPECT_EQ(model.draft().title, "Photo Editor");
    // "Photo Editor" is 5 + 1 + 6 = 12 characters. The 21 typed next bring it to 33, which the
    // field accepts and counts past the limit of 30 instead of cutting off.
    EXPECT_EQ(find<QLabel>("optimizerTitleCount")->text(), QStringLiteral("12/30"));
    // The title covers "photo editor" but not "collage maker", and the two weigh the same here,
    // hence 50%.
    EXPECT_EQ(find<QLabel>("optimizerCoverageShare")->text(), QStringLiteral("50% of keyword value"));
    QTest::keyClicks(title, QStringLiteral(" and a very long tail"));
    EXPECT_EQ(find<QLabel>("optimizerTitleCount")->text(), QStringLiteral("33/30"));
    EXPECT_TRUE(find<QWidget>("optimizerSuggestions")->isVisible());

    QTest::keyClicks(find<QPlainTextEdit>("optimizerKeywordField"), QStringLiteral("collage,maker"));
    EXPECT_EQ(model.draft().keywordField, "collage,maker");

    QTest::mouseClick(find<QAbstractButton>("optimizerCopyAll"), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), model.clipboardText());
    QTest::mouseClick(find<QAbstractButton>("optimizerCopyKeywordField"), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("collage,maker"));

    QTest::mouseClick(find<QAbstractButton>("optimizerGenerate"), Qt::LeftButton);
    // Compared with the draft and not with a fixed text, so the test doesn't depend on the wording
    // that is generated.
    EXPECT_EQ(title->text().toStdString(), model.draft().title);
    EXPECT_TRUE(find<QLabel>("optimizerStatus")->isVisible());
    QTest::mouseClick(find<QAbstractButton>("optimizerReset"), Qt::LeftButton);
    // Reset goes back to the app's stored name, not to the title typed before generating.
    EXPECT_EQ(title->text(), QStringLiteral("Lumo - Photo Editor"));
    EXPECT_FALSE(find<QLabel>("optimizerStatus")->isVisible());
}

TEST_F(OptimizerViewTest, AsInTheApplicationTheRowsAreReadOnlyWhileTheScreenIsShown) {
    view.hide();
    // With this off the model observes rows only while the view is shown, so the view is hidden
    // before the selection is made.
    model.setWorksUnwatched(false);
    model.setSelection(app, "us");
    // Gives a load that was wrongly started the chance to deliver its rows; without it the empty
    // check could pass too early.
    QCoreApplication::processEvents();
    EXPECT_FALSE(model.isObservingRows());
    EXPECT_TRUE(model.candidates().empty());

    view.show();
    // Observing starts within show() itself, while the rows come later and need the wait.
    EXPECT_TRUE(model.isObservingRows());
    ASSERT_TRUE(waitUntil([&] { return !showsEmptyState(); }));
    EXPECT_EQ(find<QListView>("optimizerCandidateList")->model()->rowCount(), 2);
    view.hide();
    EXPECT_FALSE(model.isObservingRows());
}

}
}
