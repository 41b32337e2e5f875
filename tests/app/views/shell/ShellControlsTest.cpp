// The refresh button.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>

#include "app/AppEnvironmentHarness.hpp"
#include "app/shell/RefreshStatusView.hpp"

namespace kestravo {
namespace {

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

}
}
