// The program's run over an opened engine, in the order it starts in.
#include "app/shell/KestravoApplication.hpp"

#include <gtest/gtest.h>

#include <QEvent>
#include <QLabel>

#include <functional>
#include <optional>

#include "app/AppEnvironmentHarness.hpp"
#include "app/design/InlineBanner.hpp"
#include "app/keywords/KeywordsViewModel.hpp"
#include "app/shell/MainWindow.hpp"
#include "app/shell/SampleData.hpp"
#include "app/views/ChildByName.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

// Calls `seen` at the first paint of the watched window.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(std::function<void()> seen) : seen_(std::move(seen)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && seen_) std::exchange(seen_, {})();
        return false;
    }

private:
    std::function<void()> seen_;
};

// The keyword rows are read while the window is built, and the window is up when the run is made;
// the background work waits for the event loop, which paints the window first.
TEST(KestravoRunTest, TheWindowIsShownOverRowsBeingReadAndTheBackgroundWorkFollowsItsFirstFrame) {
    testing::AppEnvironmentHarness harness;
    SampleData::seed(harness.container(), 3, harness.net.clock->now());
    harness.defaults.writeAtStartUp({{AppEnvironment::kSelectedAppKey, QString::number(SampleData::kOwnApp.rawValue)}});
    KestravoRun run(OpenedEngine{harness.container(), std::nullopt}, harness.setup());
    AppEnvironment& env = run.environment();
    EXPECT_TRUE(run.window().isVisible());
    EXPECT_TRUE(env.keywords().isObserving());
    EXPECT_FALSE(env.keywords().isLoaded());
    EXPECT_FALSE(env.isBackgroundWorkStarted());
    std::optional<bool> startedAtFirstPaint;
    FirstPaint paint([&] { startedAtFirstPaint = env.isBackgroundWorkStarted(); });
    run.window().installEventFilter(&paint);
    ASSERT_TRUE(testing::waitUntil([&] { return env.isBackgroundWorkStarted(); }));
    run.window().removeEventFilter(&paint);
    ASSERT_TRUE(startedAtFirstPaint);
    EXPECT_FALSE(*startedAtFirstPaint);
}

// A database in memory is said on the window from its first frame.
TEST(KestravoRunTest, TheWindowOverADatabaseInMemorySaysSoFromTheStart) {
    testing::AppEnvironmentHarness harness;
    const OpenedEngine engine{harness.container(), std::string("The disk is full.")};
    KestravoRun run(engine, harness.setup());
    EXPECT_EQ(run.environment().storageWarning(), engine.storageWarning());
    auto* banner = testing::child<InlineBanner>(run.window(), QStringLiteral("storageBanner"));
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->messageLabel()->text().toStdString(), *engine.storageWarning());
}

}
}
