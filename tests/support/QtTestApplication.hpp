#pragma once

// One Qt application object for a whole test binary, with the user's configuration and data
// folders redirected into a private temporary folder, so that no test reads or writes the user's
// settings. Register it as a global test environment.

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kestravo::testing {

template <typename Application> class QtTestApplication : public ::testing::Environment {
public:
    // `ready` runs once the application exists.
    explicit QtTestApplication(char* name, std::function<void()> ready = {}) : name_(name), ready_(std::move(ready)) {}

    void SetUp() override {
        folder_ = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", folder_->filePath("config").toUtf8());
        qputenv("XDG_DATA_HOME", folder_->filePath("data").toUtf8());
        qputenv("XDG_RUNTIME_DIR", folder_->path().toUtf8());
        for (auto format : {QSettings::NativeFormat, QSettings::IniFormat}) {
            QSettings::setPath(format, QSettings::UserScope, folder_->filePath("config"));
        }
        static int argc = 1;
        static char* argv[] = {name_, nullptr};
        application_ = std::make_unique<Application>(argc, argv);
        if (ready_) ready_();
    }

    void TearDown() override {
        application_.reset();
        folder_.reset();
    }

private:
    char* name_;
    std::function<void()> ready_;
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<Application> application_;
};

}
