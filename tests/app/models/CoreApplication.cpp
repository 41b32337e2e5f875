// One QCoreApplication for the whole binary, with the settings redirected into a private folder so
// that no test reads or writes the user's configuration.

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class CoreApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        folder_ = new QTemporaryDir();
        qputenv("XDG_CONFIG_HOME", folder_->filePath("config").toUtf8());
        qputenv("XDG_DATA_HOME", folder_->filePath("data").toUtf8());
        for (auto format : {QSettings::NativeFormat, QSettings::IniFormat}) {
            QSettings::setPath(format, QSettings::UserScope, folder_->filePath("config"));
        }
        static int argc = 1;
        static char name[] = "app_models_tests";
        static char* argv[] = {name, nullptr};
        application_ = new QCoreApplication(argc, argv);
    }

    void TearDown() override {
        delete application_;
        delete folder_;
    }

private:
    QTemporaryDir* folder_ = nullptr;
    QCoreApplication* application_ = nullptr;
};

[[maybe_unused]] auto* const registered = ::testing::AddGlobalTestEnvironment(new CoreApplicationEnvironment);

}
