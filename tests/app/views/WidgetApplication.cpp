// Views draw off screen, with the kit's clock held by the tests.

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "app/GuiThreadSettingsWrites.hpp"
#include "kit/ui/Motion.hpp"
#include "support/QtTestApplication.hpp"

namespace {

char name[] = "app_views_tests";

kestravo::testing::QtTestApplication<QApplication>* application() {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return new kestravo::testing::QtTestApplication<QApplication>(
        name, [] { palvenor::MotionClock::instance().setManual(true); });
}

// Every test ends with the keyboard let go of. QTest releases a modifier (Shift, Ctrl, Alt) with
// the modifier still in the event, as a desktop reports the key's own release, and the application
// counts it held until the next key. Left so, a Shift+Tab in one test made the next test's tables
// extend their selection from an anchor they do not have instead of selecting the row asked for.
// A release that carries no modifier sets the application's count back.
class LetGoOfTheKeyboard : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        if (QGuiApplication::keyboardModifiers() == Qt::NoModifier) return;
        QWidget receiver;
        QTest::keyRelease(&receiver, Qt::Key_Shift, Qt::NoModifier);
    }
};

[[maybe_unused]] auto* const registered = ::testing::AddGlobalTestEnvironment(application());
[[maybe_unused]] auto* const checked =
    ::testing::AddGlobalTestEnvironment(new kestravo::testing::GuiThreadSettingsWrites());
[[maybe_unused]] const bool listening = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new LetGoOfTheKeyboard);
    return true;
}();

}
