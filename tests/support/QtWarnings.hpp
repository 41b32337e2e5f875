#pragma once

// Collects the warnings Qt prints while it lives, so a test can fail on the ones that mean a fault
// of ours. One at a time: it puts back the handler it replaced.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace kestravo::testing {

class QtWarnings {
public:
    QtWarnings() : previous_(qInstallMessageHandler(&QtWarnings::record)) { current() = this; }
    ~QtWarnings() {
        qInstallMessageHandler(previous_);
        current() = nullptr;
    }
    QtWarnings(const QtWarnings&) = delete;
    QtWarnings& operator=(const QtWarnings&) = delete;

    // The warnings that contain the text.
    QStringList containing(const QString& text) const { return seen_.filter(text); }

private:
    static QtWarnings*& current() {
        static QtWarnings* trap = nullptr;
        return trap;
    }
    static void record(QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtWarningMsg && current()) current()->seen_ << message;
    }

    QtMessageHandler previous_;
    QStringList seen_;
};

}
