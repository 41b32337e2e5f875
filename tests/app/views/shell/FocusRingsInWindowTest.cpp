// Where the keyboard is, in the main window: every focus stop shows the kit's ring in the accent,
// the desktop's own fields and areas as well as the kit's controls, and a table with no rows too.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include "app/views/ChildByName.hpp"
#include "app/AppEnvironmentHarness.hpp"
#include "app/shell/KestravoApplication.hpp"
#include "app/shell/MainWindow.hpp"
#include "kit/ui/HazelSegmented.hpp"
#include "support/WaitUntil.hpp"

namespace kestravo {
namespace {

using testing::waitUntil;

constexpr std::int64_t kApp = 7;
// Room round a control for the bed it sits in.
constexpr int kBedRoom = 14;

// Pixels in the colour (within antialiasing's reach of it).
int pixelsIn(const QImage& image, const QColor& color) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            count += std::abs(pixel.red() - color.red()) <= 4 && std::abs(pixel.green() - color.green()) <= 4 &&
                     std::abs(pixel.blue() - color.blue()) <= 4;
        }
    }
    return count;
}

struct FocusStop {
    // The section's place in the section picker.
    int section;
    const char* name;
    // What the keyword search holds: one that matches nothing leaves the table without rows.
    const char* search = "";
};
void PrintTo(const FocusStop& stop, std::ostream* out) { *out << stop.name; }

class FocusRingsInWindowTest : public ::testing::TestWithParam<FocusStop> {
protected:
    FocusRingsInWindowTest() {
        wireFamilyKit();
        StoreApp app;
        app.id = AppID{kApp};
        app.name = "Grid Art";
        app.developerName = "Lumo";
        container.apps().upsert(app, true, harness.net.clock->now());
        container.tracking().track(AppID{kApp}, {"grid art"}, "us", harness.net.clock->now());
        window.resize(1280, 800);
        window.show();
        env->setSelectedAppID(AppID{kApp});
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        testing::drainEvents();
    }

    // The control and the bed round it, as drawn in the window.
    QImage around(const QWidget* control) {
        testing::drainEvents();
        const QRect where(control->mapTo(&window, QPoint(0, 0)), control->size());
        return window.grab(where.adjusted(-kBedRoom, -kBedRoom, kBedRoom, kBedRoom)).toImage();
    }

    testing::AppEnvironmentHarness harness;
    EngineContainer container = harness.container();
    std::unique_ptr<AppEnvironment> env = harness.make();
    MainWindow window{*env, [] {}};
};

TEST_P(FocusRingsInWindowTest, KeyboardFocusShowsTheKitsRing) {
    const FocusStop& stop = GetParam();
    testing::child<palvenor::HazelSegmented>(window, QStringLiteral("sectionPicker"))->segments().at(stop.section)->click();
    if (auto* keywords = window.findChild<QTableView*>(QStringLiteral("keywordTable")); keywords && keywords->isVisible()) {
        ASSERT_TRUE(waitUntil([&] { return keywords->model()->rowCount() == 1; }));
        keywords->selectRow(0);
        testing::child<QLineEdit>(window, QStringLiteral("keywordSearch"))->setText(QString::fromLatin1(stop.search));
    }
    QWidget* control = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        control = window.findChild<QWidget*>(QString::fromLatin1(stop.name));
        return control && control->isVisible();
    }));
    if (auto* table = qobject_cast<QTableView*>(control)) {
        ASSERT_TRUE(waitUntil([&] { return table->model()->rowCount() == 0; }));
    }

    const QColor accent = palvenor::KitEnvironment::of(control).accentColor();
    const QImage resting = around(control);
    control->setFocus(Qt::ShortcutFocusReason);
    ASSERT_TRUE(control->hasFocus());
    EXPECT_GT(pixelsIn(around(control), accent) - pixelsIn(resting, accent), control->width() + control->height());
}

INSTANTIATE_TEST_SUITE_P(Stops, FocusRingsInWindowTest,
                         ::testing::Values(FocusStop{0, "inspectorNotes"}, FocusStop{0, "keywordTable", "zzz"},
                                           FocusStop{1, "explorerContains"}, FocusStop{2, "optimizerBrand"},
                                           FocusStop{2, "optimizerTitle"}, FocusStop{2, "optimizerKeywordField"},
                                           FocusStop{3, "ratingsSearch"}),
                         [](const auto& info) { return std::string(info.param.name); });

}
}
