// Views draw off screen, with the kit's clock held by the tests.

#include <QApplication>

#include "kit/ui/Motion.hpp"
#include "support/QtTestApplication.hpp"

namespace {

char name[] = "app_views_tests";

kestravo::testing::QtTestApplication<QApplication>* application() {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return new kestravo::testing::QtTestApplication<QApplication>(
        name, [] { palvenor::MotionClock::instance().setManual(true); });
}

[[maybe_unused]] auto* const registered = ::testing::AddGlobalTestEnvironment(application());

}
