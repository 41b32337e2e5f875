/*
 * Compares pictures of a control before and after it takes focus, to check that the keyboard's
 * focus adds a ring and a click's focus does not. Each parameter carries a factory: the fixture
 * builds a window with a text field and the control from that factory, and the tests move focus
 * between them and count the pixels that differ. The stock controls reuse the fixture with a test
 * of their own, after the kit's rings are installed for the suite. The last test paints rings
 * straight into images, with no widget involved.
 */
#include "kit/ui/HazelFocusRing.hpp"

#include "KitTestSupport.hpp"
#include "kit/ui/HazelButtons.hpp"
#include "kit/ui/HazelSegmented.hpp"
#include "kit/ui/PalvenorAppearanceSettings.hpp"
#include "kit/ui/PalvenorButton.hpp"
#include "kit/ui/PalvenorLinkButton.hpp"
#include "kit/ui/StockFocusRings.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace palvenor {
namespace {

using Prominence = HazelCapsuleButtonStyle::Prominence;

// Pictures of different sizes count as wholly different, by the area of the first, because a point
// by point comparison would read outside the smaller one: 10 by 4 against 10 by 5 gives 40.
int changedPixels(const QImage& before, const QImage& after) {
    if (before.size() != after.size()) return before.width() * before.height();
    int changed = 0;
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) changed += before.pixel(x, y) != after.pixel(x, y);
    }
    return changed;
}

// The name ends up in the test's name, so within a suite it must be unique and made of characters
// that GoogleTest accepts there. The factory must return a widget that can sit in the window's
// layout.
struct FocusableControl {
    const char* name;
    std::function<QWidget*(QWidget* parent)> make;
};
// GoogleTest finds this overload by the type's namespace when it prints a parameter; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const FocusableControl& control, std::ostream* out) { *out << control.name; }

// A field, then the control: Tab from the field moves the focus onto the control (or its first
// part), as a keyboard user reaches it.
class FocusRingTest : public ::testing::TestWithParam<FocusableControl> {
protected:
    // Qt's default tab order follows creation, and the field exists before this body runs, so the
    // control made here comes after it in the chain.
    FocusRingTest() {
        auto* layout = new QHBoxLayout(&window);
        layout->addWidget(field);
        control = GetParam().make(&window);
        layout->addWidget(control);
        testing::setTestEnvironment(&window, false);
        window.show();
        window.activateWindow();
        // A constructor cannot use the fatal ASSERT macros, so a window that never becomes active
        // is reported here and the test body still runs.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Pending events run first, so that what a focus change has queued is done before the picture
    // is taken. The picture covers the control's own rectangle, so a ring counts only where it
    // falls inside that.
    QImage drawn() {
        QApplication::processEvents();
        return control->grab().toImage();
    }
    // A control made of parts may pass the focus to a child, as the field in a bed does, so focus
    // anywhere below the control counts too.
    bool controlHasFocus() const { return control->hasFocus() || control->isAncestorOf(QApplication::focusWidget()); }

    // Declared before the field, whose initialiser needs it as parent. The window owns both the
    // field and the control and deletes them with itself.
    QWidget window;
    QLineEdit* field = new QLineEdit(&window);
    QWidget* control = nullptr;
};

TEST_P(FocusRingTest, KeyboardFocusDrawsARing) {
    field->setFocus(Qt::OtherFocusReason);
    const QImage unfocused = drawn();
    QTest::keyClick(field, Qt::Key_Tab);
    ASSERT_TRUE(controlHasFocus());
    // The limit is the length of the control's outline, so the change must be more than a line one
    // pixel wide: an 80 by 30 control needs over 220 changed pixels.
    EXPECT_GT(changedPixels(unfocused, drawn()), 2 * (control->width() + control->height()));
}

TEST_P(FocusRingTest, FocusFromAClickDrawsNone) {
    const QImage unfocused = drawn();
    // Setting the focus with a mouse reason sends no press or hover, so a changed pixel can come
    // from the focus alone.
    control->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(controlHasFocus());
    EXPECT_EQ(changedPixels(unfocused, drawn()), 0);
}

// Both FocusRingTest tests run for each entry, and the last lambda supplies the ending of the
// name, as in Controls/FocusRingTest.KeyboardFocusDrawsARing/IconButton.
INSTANTIATE_TEST_SUITE_P(
    Controls, FocusRingTest,
    ::testing::Values(
        FocusableControl{"PrimaryCapsule", [](QWidget* parent) { return new HazelCapsuleButton("Add", {}, parent); }},
        FocusableControl{"AccentCapsule",
                         [](QWidget* parent) {
                             return new HazelCapsuleButton("Add", hazelCapsule(Prominence::accent), parent);
                         }},
        FocusableControl{"SecondaryCapsule",
                         [](QWidget* parent) {
                             return new HazelCapsuleButton("Cancel", hazelCapsule(Prominence::secondary), parent);
                         }},
        FocusableControl{"IconButton",
                         [](QWidget* parent) { return new HazelIconButton("plus", "Add", {}, parent); }},
        FocusableControl{"ProminentButton", [](QWidget* parent) { return new PalvenorButton("Continue", {}, parent); }},
        FocusableControl{"QuietButton",
                         [](QWidget* parent) {
                             return new PalvenorButton("Skip", {PalvenorButtonStyle::Kind::quiet}, parent);
                         }},
        FocusableControl{"Segmented",
                         [](QWidget* parent) {
                             return new HazelSegmented(QStringList{"System", "Light", "Dark"}, parent);
                         }},
        FocusableControl{"Link", [](QWidget* parent) { return new PalvenorLinkButton("Help", QFont(), parent); }},
        FocusableControl{"ThemeSwatch",
                         [](QWidget* parent) { return new ThemeSwatch(PalvenorTheme::catalog().front(), parent); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The desktop's stock controls get the same ring from the kit: the keyboard's focus draws it, a
// click's does not (they keep only their own hint of focus, as the desktop draws it).
class StockFocusRingTest : public FocusRingTest {
protected:
    // GoogleTest calls this once, before the suite's first fixture is built, so the rings are
    // installed before any of these controls exists.
    static void SetUpTestSuite() { StockFocusRings::install(); }
};

TEST_P(StockFocusRingTest, OnlyTheKeyboardsFocusDrawsTheRing) {
    control->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(controlHasFocus());
    // The picture to compare with is the clicked control, not an unfocused one, so the desktop's
    // own hint of focus is in the starting picture and does not pass for the ring.
    const QImage clicked = drawn();
    field->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(field, Qt::Key_Tab);
    ASSERT_TRUE(controlHasFocus());
    EXPECT_GT(changedPixels(clicked, drawn()), 2 * (control->width() + control->height()));
}

// A field in a bed of its own: the bed is what the user sees as the field, so the ring is drawn
// round the bed.
QWidget* fieldInABed(QWidget* parent) {
    auto* bed = new QWidget(parent);
    bed->setMinimumSize(160, 36);
    auto* layout = new QHBoxLayout(bed);
    layout->setContentsMargins(10, 6, 10, 6);
    auto* field = new QLineEdit(bed);
    field->setFrame(false);
    layout->addWidget(field);
    StockFocusRings::setBed(bed, 14);
    return bed;
}

INSTANTIATE_TEST_SUITE_P(
    Controls, StockFocusRingTest,
    ::testing::Values(
        FocusableControl{"Field", [](QWidget* parent) { return new QLineEdit(parent); }},
        FocusableControl{"FieldInABed", fieldInABed},
        FocusableControl{"TextArea", [](QWidget* parent) { return new QPlainTextEdit(parent); }},
        FocusableControl{"PopUp",
                         [](QWidget* parent) {
                             auto* box = new QComboBox(parent);
                             box->addItems({"All sources", "Apple"});
                             return box;
                         }},
        FocusableControl{"CheckBox", [](QWidget* parent) { return new QCheckBox("Ranked only", parent); }},
        FocusableControl{"EmptyTable",
                         [](QWidget* parent) {
                             auto* table = new QTableView(parent);
                             // A view does not take ownership of its model, so the table is made
                             // the model's parent. With no rows there is no cell that could show
                             // the focus instead.
                             table->setModel(new QStandardItemModel(0, 3, table));
                             return table;
                         }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FocusRing, IsWiderWithIncreasedContrast) {
    auto ringPixels = [](bool increasedContrast) {
        QImage blank(60, 30, QImage::Format_ARGB32_Premultiplied);
        blank.fill(Qt::transparent);
        // The copy shares its pixels with the blank image until the painter writes to it, and then
        // gets its own, so the blank one stays transparent for the comparison.
        QImage ring = blank;
        QPainter painter(&ring);
        paintFocusRing(painter, QRectF(ring.rect()), 15, testing::environment(false, increasedContrast));
        painter.end();
        return changedPixels(blank, ring);
    };
    EXPECT_GT(ringPixels(true), ringPixels(false));
}

} // namespace
} // namespace palvenor
