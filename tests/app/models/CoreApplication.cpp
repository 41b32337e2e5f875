#include <QCoreApplication>

#include "app/GuiThreadSettingsWrites.hpp"
#include "support/QtTestApplication.hpp"

namespace {

char name[] = "app_models_tests";
[[maybe_unused]] auto* const registered =
    ::testing::AddGlobalTestEnvironment(new kestravo::testing::QtTestApplication<QCoreApplication>(name));
[[maybe_unused]] auto* const checked =
    ::testing::AddGlobalTestEnvironment(new kestravo::testing::GuiThreadSettingsWrites());

}
