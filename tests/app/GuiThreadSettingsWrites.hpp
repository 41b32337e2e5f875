#pragma once

// Fails the running test whenever the settings file is written on the GUI thread, which the
// settings layer reports in a warning category of its own: every test that drives a screen or a
// model checks it. Register it as a global test environment.

#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <cstring>

#include "app/platform/UserDefaults.hpp"

namespace kestravo::testing {

class GuiThreadSettingsWrites : public ::testing::Environment {
public:
    void SetUp() override { previous() = qInstallMessageHandler(&check); }
    void TearDown() override { qInstallMessageHandler(previous()); }

private:
    static QtMessageHandler& previous() {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
    static void check(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (context.category != nullptr && std::strcmp(context.category, UserDefaults::kGuiThreadWriteCategory) == 0) {
            ADD_FAILURE() << message.toStdString();
        }
        if (previous() != nullptr) previous()(type, context, message);
    }
};

}
