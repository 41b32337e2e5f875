/*
 * Checks the finished onboarding view: its three pages, the words on them, and its ties to the
 * model in both directions. Paging in the shell updates the model's page, while changes to the
 * model's page or permissions show up in the view. Helpers supply the wording and one pending
 * permission, and most checks read the labels of the current page in order. The tagline contains
 * markup on purpose, to show that it is displayed literally.
 */
#include "kit/ui/PalvenorOnboardingView.hpp"

#include "kit/ui/PalvenorOnboardingShell.hpp"
#include "kit/ui/PalvenorOnboardingTheme.hpp"
#include "kit/ui/PalvenorPermissionRow.hpp"

#include "KitTestSupport.hpp"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>

#include <gtest/gtest.h>

namespace palvenor {
namespace {

using State = PalvenorOnboardingPermissionState;

PalvenorOnboardingContent content(std::optional<QString> tip = std::nullopt) {
    PalvenorOnboardingContent words;
    words.appName = "Tally";
    words.tagline = "Counts <b>things</b>";
    words.highlights = {{"star", "Fast"}, {"bell", "Quiet"}};
    words.permissionsIntro = "We need a few things.";
    words.tip = std::move(tip);
    words.finalPageAccessory = [](QWidget* parent) {
        auto* label = new QLabel("accessory", parent);
        label->setObjectName("accessory");
        return label;
    };
    return words;
}

// One permission still to be granted. Its action replaces the model's list with a granted row, so
// a click on the button brings the pending count from 1 to 0.
QList<PalvenorOnboardingPermission> pending() {
    return {{"n", "Notifications", "Alerts", "bell", State::notYet, "Allow", [](PalvenorOnboardingModel& model) {
                 model.setPermissions({{"n", "Notifications", "Alerts", "bell", State::granted, "Allow", {}}});
             }}};
}

// Labels come in the order of the object tree, so the expected lists depend on how a page nests
// and creates them, not on where they appear.
QStringList texts(const QWidget* page) {
    QStringList result;
    for (QLabel* label : page->findChildren<QLabel*>()) result << label->text();
    return result;
}

// Continue gives up its emphasis only when the first argument is true and the count is above zero;
// zero and negative counts leave it primary.
TEST(PalvenorOnboardingView, ContinueIsPrimaryRule) {
    EXPECT_FALSE(PalvenorOnboardingView::continueIsPrimary(true, 1));
    EXPECT_TRUE(PalvenorOnboardingView::continueIsPrimary(false, 1));
    EXPECT_TRUE(PalvenorOnboardingView::continueIsPrimary(true, 0));
    EXPECT_TRUE(PalvenorOnboardingView::continueIsPrimary(true, -1));
}

TEST(PalvenorOnboardingView, ThreePagesBoundToTheModel) {
    PalvenorOnboardingModel model(0, pending());
    int finished = 0;
    PalvenorOnboardingView view(&model, content(), [&] { ++finished; });
    EXPECT_EQ(view.size(), PalvenorOnboardingView::preferredSize);
    testing::render(&view);
    PalvenorOnboardingShell* shell = view.shell();

    const QStringList welcome = texts(shell->currentPage());
    EXPECT_EQ(welcome, (QStringList{"Welcome to Tally", "Counts <b>things</b>", "Fast", "Quiet"}));
    EXPECT_TRUE(shell->continueIsPrimary());

    shell->forwardButton()->click();
    EXPECT_EQ(model.page(), 1);
    EXPECT_EQ(texts(shell->currentPage()).mid(0, 2), (QStringList{"Permissions", "We need a few things."}));
    EXPECT_EQ(view.pendingPermissionActions(), 1);
    EXPECT_FALSE(shell->continueIsPrimary());
    auto rows = shell->currentPage()->findChildren<onboarding::PermissionRow*>();
    ASSERT_EQ(rows.size(), 1);
    // The click replaces the model's permissions and may rebuild the rows, so the pointers in this
    // list should not be used afterwards.
    rows[0]->actionButton()->click();
    EXPECT_EQ(view.pendingPermissionActions(), 0);
    EXPECT_TRUE(shell->continueIsPrimary());

    // The model keeps 5 as it is, and the shell shows its nearest page, the last one.
    model.setPage(5);
    EXPECT_EQ(shell->forwardButton()->text(), "Start Using Tally");
    EXPECT_TRUE(shell->currentPage()->findChild<QLabel*>("accessory"));
    shell->forwardButton()->click();
    // The view has a single closing callback, so finishing and dismissing both reach it, which
    // makes 2.
    shell->perform(PalvenorOnboardingPager::Action::dismiss);
    EXPECT_EQ(finished, 2);
    for (QLabel* label : view.findChildren<QLabel*>()) {
        // The accessory label comes from the caller's function, and its text format is left as the
        // caller made it.
        if (label->objectName() != "accessory") EXPECT_EQ(label->textFormat(), Qt::PlainText);
    }
}

TEST(PalvenorOnboardingView, PermissionsPageFollowsTheModelAndTheTip) {
    PalvenorOnboardingModel model(1, pending());
    PalvenorOnboardingView withoutTip(&model, content(), [] {});
    // Without a tip the page ends with the status of its only row; with one, the tip comes last.
    EXPECT_EQ(texts(withoutTip.shell()->currentPage()).last(), "Not yet");

    PalvenorOnboardingView withTip(&model, content("Change these later."), [] {});
    EXPECT_EQ(texts(withTip.shell()->currentPage()).last(), "Change these later.");
    model.setPermissions({});
    // Removed rows may still await their deferred deletion, and findChildren would go on finding
    // them until it is delivered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(withTip.shell()->currentPage()->findChildren<onboarding::PermissionRow*>().isEmpty());
}

TEST(PalvenorOnboardingView, WelcomeWithoutHighlightsOrIllustration) {
    PalvenorOnboardingContent words = content();
    words.highlights.clear();
    PalvenorOnboardingModel model(0, QList<PalvenorOnboardingPermission>{});
    PalvenorOnboardingView plain(&model, words, [] {});
    // Without highlights nothing but the title and tagline is left, so the list must match exactly
    // and hold no empty entries.
    EXPECT_EQ(texts(plain.shell()->currentPage()), (QStringList{"Welcome to Tally", "Counts <b>things</b>"}));

    words.illustration = [](QWidget* parent) {
        auto* art = new QWidget(parent);
        art->setObjectName("art");
        return art;
    };
    PalvenorOnboardingView illustrated(&model, words, [] {});
    EXPECT_TRUE(illustrated.shell()->currentPage()->findChild<QWidget*>("art"));
}

TEST(PalvenorOnboardingView, ATileCentresTheHighlightIcons) {
    PalvenorOnboardingTheme theme;
    theme.iconTile = Paint::fixed(Qt::gray);
    QWidget host;
    // The theme is set on the host before the view is created as its child, so the pages find the
    // tile when they are built.
    setPalvenorOnboardingTheme(&host, theme);
    PalvenorOnboardingModel model(0, QList<PalvenorOnboardingPermission>{});
    auto* view = new PalvenorOnboardingView(
        &model, content(), [] {}, &host);
    host.resize(view->size());
    testing::render(&host);
    const QList<QLabel*> labels = view->shell()->currentPage()->findChildren<QLabel*>();
    // The last label is the text of the second highlight. The mask leaves out the horizontal part
    // of the alignment, which is not under test.
    EXPECT_EQ(labels.last()->alignment() & Qt::AlignVertical_Mask, Qt::AlignVCenter);
}

} // namespace
} // namespace palvenor
