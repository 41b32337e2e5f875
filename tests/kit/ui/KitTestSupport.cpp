/*
 * Sets up the process for widget tests and supplies the helpers they call. A global googletest
 * environment points Qt's platform, configuration and settings at a temporary folder, creates the
 * single QApplication and then puts the motion clock in manual mode. The order matters, because
 * the application reads its platform when constructed. The helpers that send events, render or
 * advance time depend on that application being alive, so they belong inside tests and not in
 * static initialisers.
 */
#include "KitTestSupport.hpp"

#include "kit/ui/Motion.hpp"

#include <QApplication>
#include <QEnterEvent>
#include <QSettings>
#include <QTemporaryDir>

#include <cmath>

namespace palvenor::testing {

namespace {

// Created in SetUp and deleted in TearDown. It is null outside that span, which testConfigFolder()
// answers with an empty string.
QTemporaryDir* configFolder = nullptr;

// One application for the whole binary, drawing off screen, with the settings redirected into a
// private folder so that no test reads or writes the user's configuration.
class KitTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        configFolder = new QTemporaryDir();
        // A platform already chosen by the caller is kept, so a run can still be directed to a
        // real display.
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("XDG_CONFIG_HOME", configFolder->filePath("config").toUtf8());
        qputenv("XDG_RUNTIME_DIR", configFolder->path().toUtf8());
        QSettings::setDefaultFormat(QSettings::IniFormat);
        // setPath covers one pair of format and scope per call and does not affect QSettings
        // objects that already exist, so all four pairs are set before the application starts.
        for (auto format : {QSettings::NativeFormat, QSettings::IniFormat}) {
            QSettings::setPath(format, QSettings::UserScope, configFolder->filePath("user"));
            QSettings::setPath(format, QSettings::SystemScope, configFolder->filePath("system"));
        }
        // QApplication keeps a reference to argc and uses argv for its whole life, so both are
        // static and outlast this function.
        static int argc = 1;
        static char name[] = "palvenor_kit_ui_tests";
        static char* argv[] = {name, nullptr};
        application_ = new QApplication(argc, argv);
        QCoreApplication::setOrganizationName(QStringLiteral("PalvenorKitTests"));
        QCoreApplication::setApplicationName(QStringLiteral("palvenor_kit_ui_tests"));
        MotionClock::instance().setManual(true);
    }

    void TearDown() override {
        // The application goes first, so that the folder still exists while it shuts down;
        // deleting the QTemporaryDir then removes the directory.
        delete application_;
        delete configFolder;
        configFolder = nullptr;
    }

private:
    QApplication* application_ = nullptr;
};

// Runs during static initialisation, before the tests start. googletest takes ownership of the
// environment, so nothing here deletes it.
[[maybe_unused]] auto* const registered = ::testing::AddGlobalTestEnvironment(new KitTestEnvironment);

} // namespace

::testing::AssertionResult sameColor(const QColor& actual, const QColor& expected) {
    const QColor a = actual.toRgb();
    const QColor e = expected.toRgb();
    // Alpha may be off by half an 8-bit step, about 0.00196, plus a margin for floating point. An
    // alpha of 0.12 stored as 31/255 = 0.12157 differs by 0.00157 and still matches.
    if (a.red() == e.red() && a.green() == e.green() && a.blue() == e.blue() &&
        std::abs(a.alphaF() - e.alphaF()) < 0.5 / 255 + 1e-6) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got " << qPrintable(a.name(QColor::HexArgb)) << ", expected "
                                         << qPrintable(e.name(QColor::HexArgb));
}

::testing::AssertionResult sameColor(const QColor& actual, std::uint32_t hex, double alpha) {
    return sameColor(actual, colorFromHex(hex, alpha));
}

KitEnvironment environment(bool dark, bool increasedContrast, bool reduceMotion, bool reduceTransparency) {
    KitEnvironment result;
    result.colorScheme = dark ? ColorScheme::dark : ColorScheme::light;
    result.increasedContrast = increasedContrast;
    result.reduceMotion = reduceMotion;
    result.reduceTransparency = reduceTransparency;
    return result;
}

void sendHover(QWidget* widget, bool enter) {
    if (enter) {
        QEnterEvent event(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(widget, &event);
    } else {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(widget, &event);
    }
}

void setTestEnvironment(QWidget* widget, bool dark, bool increasedContrast, bool reduceMotion,
                        bool reduceTransparency) {
    const KitEnvironment settings = environment(dark, increasedContrast, reduceMotion, reduceTransparency);
    // The settings are captured by value, so the modifier does not depend on this function's
    // locals. It writes four fields and leaves the rest of the environment as it was passed in.
    setEnvironmentModifier(widget, QStringLiteral("test"), [settings](KitEnvironment& environment) {
        environment.colorScheme = settings.colorScheme;
        environment.increasedContrast = settings.increasedContrast;
        environment.reduceMotion = settings.reduceMotion;
        environment.reduceTransparency = settings.reduceTransparency;
    });
}

QImage render(QWidget* widget) {
    // The attribute has to be set before show() to keep the window off the screen. Processing
    // events afterwards lets pending layout work finish before the grab.
    widget->setAttribute(Qt::WA_DontShowOnScreen);
    widget->show();
    QCoreApplication::processEvents();
    return widget->grab().toImage();
}

void advance(double seconds) {
    // The first pass delivers events already queued, which may start animations; the second
    // delivers those that the clock step caused.
    QCoreApplication::processEvents();
    MotionClock::instance().advance(seconds);
    QCoreApplication::processEvents();
}

QString testConfigFolder() { return configFolder ? configFolder->path() : QString(); }

} // namespace palvenor::testing
