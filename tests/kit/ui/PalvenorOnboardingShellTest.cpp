/*
 * Drives the onboarding shell through its buttons, its keys and setPage(), and checks the page
 * shown, what is reported back, how pages move and how a theme reaches the buttons and dots.
 * make() builds a shell with numbered labels as pages, renders it and makes it active so that its
 * shortcuts work. Callbacks and page changes are recorded in the fixture, and the animation tests
 * step time by hand to look at a page in mid-flight.
 */
#include "kit/ui/PalvenorOnboardingShell.hpp"

#include "kit/ui/HazelEffect.hpp"
#include "kit/ui/PalvenorOnboardingTheme.hpp"

#include "KitTestSupport.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QShortcut>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace palvenor {
namespace {

using Key = PalvenorOnboardingPager::Key;

// Where a page rests horizontally; the slide offsets below are measured from here.
constexpr int kPageInset = 40;

// The counters belong to the fixture and not to a shell, so a second shell in the same test goes
// on counting from the first one's values.
class ShellTest : public ::testing::Test {
protected:
    std::unique_ptr<PalvenorOnboardingShell> make(int page, int count, bool withDismiss = false) {
        // Left empty unless asked for, which makes Escape finish instead of dismiss.
        std::function<void()> dismiss;
        if (withDismiss) dismiss = [this] { ++dismissed; };
        auto shell = std::make_unique<PalvenorOnboardingShell>(
            page, count, "Start", true, [this] { ++finished; }, dismiss,
            [](int index, QWidget* parent) { return new QLabel(QStringLiteral("page %1").arg(index), parent); });
        QObject::connect(shell.get(), &PalvenorOnboardingShell::pageChanged, [this](int page) { changes << page; });
        shell->resize(640, 480);
        testing::render(shell.get());
        QApplication::setActiveWindow(shell.get());
        return shell;
    }

    // The cast holds because the page builder in make() returns nothing but labels.
    static QString shownText(const PalvenorOnboardingShell& shell) {
        return static_cast<QLabel*>(shell.currentPage())->text();
    }

    static double opacity(QWidget* page) {
        return HazelEffect::of(page)->transform(HazelEffect::Channel::transition).opacity;
    }

    int finished = 0;
    int dismissed = 0;
    QList<int> changes;
};

// A count of zero is treated as one page, both first and last: there is no back button, the
// forward button carries the finishing title, and the arrows are off.
TEST_F(ShellTest, ZeroPagesIsOnePage) {
    auto shell = make(0, 0);
    EXPECT_EQ(shell->pageCount(), 1);
    EXPECT_FALSE(shell->backButton());
    EXPECT_EQ(shell->forwardButton()->text(), "Start");
    EXPECT_FALSE(shell->isKeyEnabled(Key::leftArrow));
    EXPECT_FALSE(shell->isKeyEnabled(Key::rightArrow));
    QTest::keyClick(shell.get(), Qt::Key_Return);
    EXPECT_EQ(finished, 1);
    QTest::keyClick(shell.get(), Qt::Key_Right);
    EXPECT_TRUE(changes.isEmpty());
}

TEST_F(ShellTest, AHeldPageOutsideThePagesShowsTheNearest) {
    // Page 9 of 3 is shown as index 2, which the indicator, counting from one, reads out as 3 of
    // 3.
    auto shell = make(9, 3);
    EXPECT_EQ(shownText(*shell), "page 2");
    EXPECT_EQ(shell->forwardButton()->text(), "Start");
    EXPECT_EQ(shell->pageIndicator()->accessibleName(), "Page 3 of 3");
    shell->setPage(-1);
    EXPECT_EQ(shownText(*shell), "page 0");
    EXPECT_EQ(shell->forwardButton()->text(), "Continue");
    EXPECT_FALSE(shell->backButton());
    EXPECT_TRUE(changes.isEmpty()) << "a change from outside is not reported back";
}

// The first two clicks lead from page 0 to 2. The third is on the last page, so it finishes and
// adds no page change; Back then adds the final 1.
TEST_F(ShellTest, PagingByButtons) {
    auto shell = make(0, 3);
    shell->forwardButton()->click();
    EXPECT_EQ(changes, QList<int>{1});
    EXPECT_EQ(shownText(*shell), "page 1");
    ASSERT_TRUE(shell->backButton());
    EXPECT_EQ(shell->backButton()->text(), "Back");
    shell->forwardButton()->click();
    EXPECT_EQ(shell->forwardButton()->text(), "Start");
    shell->forwardButton()->click();
    EXPECT_EQ(finished, 1);
    shell->backButton()->click();
    EXPECT_EQ(changes, (QList<int>{1, 2, 1}));
    EXPECT_EQ(shell->direction(), PalvenorOnboardingPager::Direction::backward);
}

TEST_F(ShellTest, PagingByKeys) {
    auto shell = make(0, 3);
    int leftPassedOn = 0;
    // A key the shell does not act on reaches the rest of the window.
    auto* elsewhere = new QShortcut(QKeySequence(Qt::Key_Left), shell.get());
    QObject::connect(elsewhere, &QShortcut::activated, [&] { ++leftPassedOn; });

    EXPECT_FALSE(shell->isKeyEnabled(Key::leftArrow));
    QTest::keyClick(shell.get(), Qt::Key_Left);
    EXPECT_EQ(leftPassedOn, 1);
    // Two live shortcuts for one key would cancel each other.
    delete elsewhere;
    // Right and Return both move on, 0 to 1 to 2. The last page has nothing after it, so Right is
    // switched off there.
    QTest::keyClick(shell.get(), Qt::Key_Right);
    QTest::keyClick(shell.get(), Qt::Key_Return);
    EXPECT_EQ(changes, (QList<int>{1, 2}));
    EXPECT_FALSE(shell->isKeyEnabled(Key::rightArrow));
    QTest::keyClick(shell.get(), Qt::Key_Left);
    EXPECT_EQ(changes, (QList<int>{1, 2, 1}));
    QTest::keyClick(shell.get(), Qt::Key_Escape);
    EXPECT_EQ(finished, 1) << "Escape without a dismiss action finishes";

    auto dismissing = make(2, 3, true);
    QTest::keyClick(dismissing.get(), Qt::Key_Escape);
    // The keypad's Enter counts as Return, so on the last page it finishes, taking the shared
    // count from 1 to 2.
    QTest::keyClick(dismissing.get(), Qt::Key_Enter);
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(finished, 2);
}

TEST_F(ShellTest, PagesSlideInTheDirectionOfTravel) {
    auto shell = make(0, 3);
    // A QPointer turns null when its page is deleted, which the check after the slide relies on.
    QPointer<QWidget> first = shell->currentPage();
    EXPECT_EQ(first->x(), kPageInset);
    shell->forwardButton()->click();
    QWidget* second = shell->currentPage();
    // Going forward, the new page starts 24 to the right of its rest, at 64, and fully
    // transparent. At 0.1 s it lies between the two while the old page fades.
    EXPECT_EQ(second->x(), kPageInset + 24);
    EXPECT_DOUBLE_EQ(opacity(second), 0);
    testing::advance(0.1);
    EXPECT_GT(second->x(), kPageInset);
    EXPECT_LT(second->x(), kPageInset + 24);
    EXPECT_GT(opacity(second), 0);
    EXPECT_LT(opacity(first), 1);
    testing::advance(2);
    // The old page is deleted through the event queue, so the deletion has to be delivered before
    // the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(second->x(), kPageInset);
    EXPECT_FALSE(first) << "the outgoing page is gone once it has faded";

    shell->backButton()->click();
    // Going back, the page enters from the left, at 40 - 24 = 16.
    EXPECT_EQ(shell->currentPage()->x(), kPageInset - 24);
    testing::advance(2);
    EXPECT_EQ(shell->currentPage()->x(), kPageInset);
}

TEST_F(ShellTest, ReducedMotionOnlyFadesOverAShortEase) {
    auto shell = make(0, 3);
    testing::setTestEnvironment(shell.get(), false, false, true);
    shell->forwardButton()->click();
    QWidget* page = shell->currentPage();
    EXPECT_EQ(page->x(), kPageInset);
    // Half of the 0.15 s ease, where a symmetric curve stands at about one half. The further 0.1 s
    // makes 0.175 s, past the end, and the effect is removed.
    testing::advance(0.075);
    EXPECT_NEAR(opacity(page), 0.5, 0.05);
    EXPECT_EQ(page->x(), kPageInset);
    testing::advance(0.1);
    EXPECT_FALSE(page->graphicsEffect()) << "at rest after 0.15 s";
}

TEST_F(ShellTest, ThemeDressesTheButtonsAndColoursTheDots) {
    // Declared before the shell and so destroyed after it, since the theme's function writes here
    // by reference.
    QList<std::pair<QString, bool>> dressed;
    PalvenorOnboardingTheme theme;
    theme.accent = Paint::fixed(QColor(255, 0, 255));
    theme.styleButton = [&](QWidget* button, bool primary) {
        dressed << std::make_pair(static_cast<QAbstractButton*>(button)->text(), primary);
        return button;
    };
    auto shell = make(1, 3);
    setPalvenorOnboardingTheme(shell.get(), theme);
    // Drops what was recorded while the theme was being set, so the next list holds only the
    // change under test.
    dressed.clear();
    shell->setContinueIsPrimary(false);
    EXPECT_EQ(dressed, (QList<std::pair<QString, bool>>{{"Back", false}, {"Continue", false}}));
    dressed.clear();
    shell->forwardButton()->click();
    // On the last page the button is primary again although setContinueIsPrimary(false) still
    // stands: the setting affects Continue, not the finishing button.
    EXPECT_EQ(dressed, (QList<std::pair<QString, bool>>{{"Back", false}, {"Start", true}}));

    const QImage dots = shell->pageIndicator()->grab().toImage();
    // Third dot current: drawn in the accent, as no current-dot style is set.
    EXPECT_TRUE(testing::sameColor(dots.pixelColor(2 * 14 + 3, dots.height() / 2), QColor(255, 0, 255)));
    EXPECT_FALSE(testing::sameColor(dots.pixelColor(3, dots.height() / 2), QColor(255, 0, 255)));
}

} // namespace
} // namespace palvenor
