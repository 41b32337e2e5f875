/*
 * Checks that the onboarding window appears by itself only once, with a settings flag as its
 * memory, and that it can still be opened on request. The fixture's builder counts the windows
 * built and keeps the close function it is handed. Tests move time on to let a delay run out, and
 * call settle() after closing, before they look for the window again.
 */
#include "kit/ui/PalvenorOnboardingPresenter.hpp"

#include "KitTestSupport.hpp"

#include <QCoreApplication>
#include <QSettings>

#include <gtest/gtest.h>

namespace palvenor {
namespace {

const QString kFlag = QStringLiteral("Tally.onboardingShown");

class PresenterTest : public ::testing::Test {
protected:
    // The presenter member is constructed before this runs, so it sees the cleared flag only by
    // reading the setting later. Clearing at both ends keeps a stored flag from reaching another
    // test.
    void SetUp() override { QSettings().remove(kFlag); }
    void TearDown() override { QSettings().remove(kFlag); }

    // The builder writes to members declared below, whose initialisers run after the presenter's.
    // It must therefore not be called during construction, or its results would be overwritten.
    PalvenorOnboardingPresenter presenter{kFlag, "Welcome", QSize(640, 480), [this](std::function<void()> close) {
                                              ++built;
                                              this->close = std::move(close);
                                              // The flag is already recorded when the view is built.
                                              flagWhileBuilding = QSettings().value(kFlag).toBool();
                                              return new QWidget();
                                          }};
    int built = 0;
    bool flagWhileBuilding = false;
    std::function<void()> close;
};

void settle() {
    QCoreApplication::processEvents();
    // processEvents() does not deliver deferred deletions here, so they are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(PresenterTest, ShowsOnceAfterTheDelay) {
    EXPECT_FALSE(presenter.hasShown());
    // Both calls find the flag unset and wait. The window is absent at 1.0 s and present at 2.0 s,
    // past the 1.5 s delay.
    presenter.showIfNeeded(1.5);
    presenter.showIfNeeded(1.5);
    testing::advance(1.0);
    EXPECT_FALSE(presenter.window());
    testing::advance(1.0);
    ASSERT_TRUE(presenter.window());
    EXPECT_EQ(built, 1) << "the second call found the flag set by the first";
    EXPECT_TRUE(flagWhileBuilding);
    EXPECT_TRUE(presenter.hasShown());
    EXPECT_EQ(presenter.window()->windowTitle(), "Welcome");
    EXPECT_EQ(presenter.window()->size(), QSize(640, 480));
    EXPECT_TRUE(presenter.window()->isVisible());

    presenter.window()->close();
    settle();
    EXPECT_FALSE(presenter.window());
    presenter.showIfNeeded(0);
    testing::advance(1);
    EXPECT_EQ(built, 1) << "never again by itself";
}

TEST_F(PresenterTest, AFlagSetDuringTheDelayCancelsTheShow) {
    // The flag is looked at again when the delay ends, so setting it in between is enough to stop
    // the window.
    presenter.showIfNeeded(1);
    QSettings().setValue(kFlag, true);
    testing::advance(2);
    EXPECT_FALSE(presenter.window());
    EXPECT_EQ(built, 0);
}

TEST_F(PresenterTest, ShowReusesTheOpenWindowAndRebuildsAClosedOne) {
    // An explicit show() does not heed the flag.
    QSettings().setValue(kFlag, true);
    presenter.show();
    QWidget* first = presenter.window();
    presenter.show();
    EXPECT_EQ(presenter.window(), first);
    EXPECT_EQ(built, 1);

    // A copy is needed, because the rebuild stores a new function in the member. The copy still
    // belongs to the first window.
    const std::function<void()> staleClose = close;
    staleClose();
    settle();
    EXPECT_FALSE(presenter.window());
    staleClose(); // the window has gone: nothing happens
    presenter.show();
    EXPECT_EQ(built, 2);
    EXPECT_TRUE(presenter.window()->isVisible());
    presenter.window()->close();
    settle();
}

} // namespace
} // namespace palvenor
