// One QApplication for the whole binary, drawing off screen, with the kit's clock held by the
// tests and the settings redirected into a private folder.

#include "kit/ui/Motion.hpp"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class WidgetApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        folder_ = new QTemporaryDir();
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("XDG_CONFIG_HOME", folder_->filePath("config").toUtf8());
        qputenv("XDG_DATA_HOME", folder_->filePath("data").toUtf8());
        qputenv("XDG_RUNTIME_DIR", folder_->path().toUtf8());
        for (auto format : {QSettings::NativeFormat, QSettings::IniFormat}) {
            QSettings::setPath(format, QSettings::UserScope, folder_->filePath("config"));
        }
        static int argc = 1;
        static char name[] = "app_views_tests";
        static char* argv[] = {name, nullptr};
        application_ = new QApplication(argc, argv);
        palvenor::MotionClock::instance().setManual(true);
    }

    void TearDown() override {
        delete application_;
        delete folder_;
    }

private:
    QTemporaryDir* folder_ = nullptr;
    QApplication* application_ = nullptr;
};

[[maybe_unused]] auto* const registered = ::testing::AddGlobalTestEnvironment(new WidgetApplicationEnvironment);

}
