// The refresh button.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>

#include "app/AppEnvironmentHarness.hpp"
#include "app/shell/RefreshStatusView.hpp"

namespace kestravo {
namespace {

// Feeds RefreshProgress values to the environment and reads what RefreshStatusView then shows; the
// view is never handed progress itself. The first two values are the total and the finished count,
// written the other way round in the label, so {122, 5, ...} reads 5/122. The last flag says
// whether a pass is running: true shows the count capsule and disables the button, false brings
// the button back. Harness, environment and view are declared in that order, so the view is
// destroyed first.
TEST(RefreshStatusViewTest, ARunningPassShowsItsCountAndDisablesTheButton) {
    testing::AppEnvironmentHarness harness;
    const auto env = harness.make();
    RefreshStatusView view(*env);
    view.show();
    EXPECT_EQ(view.helpText(), QStringLiteral("Refresh rankings now (Ctrl+R, hold Alt to force)"));
    EXPECT_EQ(view.button()->accessibleName(), QStringLiteral("Refresh"));

    env->applyProgress({0, 0, 0, std::nullopt, true});
    EXPECT_TRUE(view.countCapsule()->isVisible());
    EXPECT_FALSE(view.button()->isEnabled());
    EXPECT_EQ(view.countLabel()->text(), QStringLiteral("0/0"));
    EXPECT_EQ(view.countCapsule()->accessibleName(), QStringLiteral("Updating rankings\u2026"));

    env->applyProgress({0, 0, 0, std::nullopt, false});
    EXPECT_TRUE(view.button()->isVisible());
    EXPECT_TRUE(view.button()->isEnabled());
    EXPECT_TRUE(view.helpText().startsWith(QStringLiteral("Updated ")));
}

TEST(RefreshStatusViewTest, TheCountsCapsuleIsShownWhole) {
    testing::AppEnvironmentHarness harness;
    const auto env = harness.make();
    RefreshStatusView view(*env);
    view.show();
    // The finished count is a third, rounded down: 0 of 0, 13 of 40 and 4115 of 12345, so the
    // label is measured from its shortest text to a long one.
    for (const std::int64_t total : {0, 40, 12345}) {
        // A pass that starts shows its count at once.
        env->applyProgress({0, 0, 0, std::nullopt, false});
        env->applyProgress({total, total / 3, 0, std::nullopt, true});
        // Geometry is read only after the events have run, since layouts settle in the event loop.
        QApplication::processEvents();
        const QWidget* capsule = view.countCapsule();
        EXPECT_TRUE(view.rect().contains(capsule->geometry())) << total;
        EXPECT_EQ(capsule->height(), 24) << total;
        const QLabel* count = view.countLabel();
        EXPECT_GE(count->width(), count->fontMetrics().horizontalAdvance(count->text())) << total;
        EXPECT_LE(count->geometry().right(), capsule->width()) << total;
    }
}

TEST(RefreshStatusViewTest, BesideTheButtonOrTheCountItSaysWhatHoldsRankingsBack) {
    testing::AppEnvironmentHarness harness;
    const auto env = harness.make();
    RefreshStatusView view(*env);
    view.show();
    EXPECT_FALSE(view.noteLabel()->isVisible());

    // A pass that reaches no server keeps counting, and says why beside the count.
    RefreshProgress offline{122, 5, 0, std::nullopt, true};
    offline.offline = true;
    env->applyProgress(offline);
    QApplication::processEvents();
    EXPECT_TRUE(view.countCapsule()->isVisible());
    EXPECT_EQ(view.countLabel()->text(), QStringLiteral("5/122"));
    EXPECT_TRUE(view.noteLabel()->isVisible());
    EXPECT_EQ(view.noteLabel()->text(), QStringLiteral("Offline"));
    // geometry() is relative to a widget's parent, so the note is compared with the container
    // around the capsule and not with the capsule itself.
    EXPECT_FALSE(view.noteLabel()->geometry().intersects(view.countCapsule()->parentWidget()->geometry()));
    EXPECT_TRUE(view.rect().contains(view.noteLabel()->geometry()));

    RefreshProgress waiting{2, 0, 0, std::nullopt, false};
    waiting.retrying = 2;
    env->applyProgress(waiting);
    QApplication::processEvents();
    EXPECT_TRUE(view.button()->isVisible());
    EXPECT_TRUE(view.noteLabel()->isVisible());
    EXPECT_EQ(view.noteLabel()->text(), QStringLiteral("2 keywords waiting to retry"));
    EXPECT_EQ(view.noteLabel()->accessibleName(), view.noteLabel()->text());
    EXPECT_GE(view.noteLabel()->width(), view.noteLabel()->sizeHint().width());
    EXPECT_FALSE(view.noteLabel()->geometry().intersects(view.button()->parentWidget()->geometry()));

    // Neither value sets offline or retrying, so a pass that starts and finishes 2 of 2 must take
    // the earlier note away.
    env->applyProgress({2, 0, 0, std::nullopt, true});
    env->applyProgress({2, 2, 0, std::nullopt, false});
    EXPECT_FALSE(view.noteLabel()->isVisible());
}

}
}
