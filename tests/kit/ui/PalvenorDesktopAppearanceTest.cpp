#include "kit/ui/PalvenorDesktopAppearance.hpp"

#include "kit/ui/KitEnvironment.hpp"
#include "kit/ui/PalvenorThemeStore.hpp"

#include <QApplication>
#include <QDBusError>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>

#include "support/WaitUntil.hpp"

namespace palvenor {
namespace {

using kestravo::testing::waitUntil;

// Puts a value into a D-Bus variant. Applied twice it gives the double wrapping that the portal's
// older Read answers with.
QVariant wrapped(const QVariant& value) { return QVariant::fromValue(QDBusVariant(value)); }

TEST(PalvenorDesktopAppearance, ReadsThePortalsValues) {
    // Only the unsigned number 1 means dark, in one variant or in two. The unknown 7, the text "1"
    // and a missing value all give light.
    const struct {
        QVariant value;
        ColorScheme scheme;
    } cases[] = {
        {wrapped(0u), ColorScheme::light},
        {wrapped(1u), ColorScheme::dark},
        {wrapped(2u), ColorScheme::light},
        {wrapped(7u), ColorScheme::light},
        {wrapped(wrapped(1u)), ColorScheme::dark},
        {wrapped(QStringLiteral("1")), ColorScheme::light},
        {QVariant(), ColorScheme::light},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(PalvenorDesktopAppearance::schemeOf(entry.value), entry.scheme) << entry.value.toString().toStdString();
    }
}

TEST(PalvenorDesktopAppearance, NoBusMeansLight) {
    // Qt keeps connections by name, so this one has a name of its own and is dropped by that name
    // at the end.
    const QDBusConnection none = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                               QStringLiteral("palvenor-no-portal-bus"));
    ASSERT_FALSE(none.isConnected());
    PalvenorDesktopAppearance desktop(none);
    // With no bus there is no answer to wait for, so the scheme is known right after construction.
    EXPECT_EQ(desktop.desktopScheme(), ColorScheme::light);
    QDBusConnection::disconnectFromBus(QStringLiteral("palvenor-no-portal-bus"));
}

// A settings portal on a connection of its own, served from its own thread as the desktop's
// portal would serve it. `readOne` off stands for a portal that only has the older Read.
class StandInPortal : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const bool asksForScheme = message.arguments() == QVariantList{PalvenorDesktopAppearance::settingNamespace,
                                                                       PalvenorDesktopAppearance::settingKey};
        // With readOne off, a ReadOne call falls through to the error reply below, as from a
        // portal that does not know the method.
        if (message.member() == QLatin1String("ReadOne") && readOne && asksForScheme) {
            connection.send(message.createReply(wrapped(scheme.load())));
        } else if (message.member() == QLatin1String("Read") && asksForScheme) {
            connection.send(message.createReply(wrapped(wrapped(scheme.load()))));
        } else {
            connection.send(message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("no such method")));
        }
        // True tells Qt that the call was dealt with here, also when the reply was an error.
        return true;
    }
    // The test's thread writes these while the portal's thread reads them, hence the atomics.
    std::atomic<unsigned> scheme = 0;
    std::atomic<bool> readOne = true;
};

class DesktopAppearanceOnPrivateBus : public ::testing::Test {
protected:
    static inline const QString kConnection = QStringLiteral("palvenor-stand-in-portal");

    void SetUp() override {
        // GoogleTest runs TearDown after a skip as well, so teardown has to cope with a thread
        // that never started and a connection that was never made.
        if (!qEnvironmentVariableIsSet("PALVENOR_PRIVATE_SESSION_BUS")) {
            GTEST_SKIP() << "runs in its own session bus (the private-bus test)";
        }
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
        thread.start();
        // Calls to the portal are handled on this thread from here on, so it can answer whatever
        // the test's own thread is doing.
        portal.moveToThread(&thread);
    }

    void TearDown() override {
        // This looks the connection up by name and does not open one. Without start() it is not
        // connected, and there is nothing to unregister.
        QDBusConnection bus(kConnection);
        if (bus.isConnected()) {
            bus.unregisterService(PalvenorDesktopAppearance::service);
            bus.unregisterObject(PalvenorDesktopAppearance::path);
        }
        QDBusConnection::disconnectFromBus(kConnection);
        thread.quit();
        // The thread must have ended before the members are destroyed: Qt aborts the program when
        // a running QThread is destroyed.
        thread.wait();
        // The appearance, the environment and the theme belong to the whole process and would
        // carry over into later tests.
        setApplicationAppearance(std::nullopt);
        setSystemEnvironment(KitEnvironment());
        setCurrentTheme(PalvenorTheme::system());
    }

    void start(unsigned scheme) {
        portal.scheme = scheme;
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnection);
        // The object is registered before the service name, so whoever finds the name can already
        // reach the object and its value.
        ASSERT_TRUE(bus.registerVirtualObject(PalvenorDesktopAppearance::path, &portal));
        ASSERT_TRUE(bus.registerService(PalvenorDesktopAppearance::service));
    }

    // The desktop changes a setting, as the portal announces it.
    void change(const QString& settingNamespace, const QString& key, unsigned scheme) {
        // The stored value changes before the signal goes out, so a read prompted by the signal
        // gets the value it announces.
        portal.scheme = scheme;
        QDBusMessage signal = QDBusMessage::createSignal(PalvenorDesktopAppearance::path,
                                                         PalvenorDesktopAppearance::interface,
                                                         QStringLiteral("SettingChanged"));
        signal << settingNamespace << key << wrapped(scheme);
        ASSERT_TRUE(QDBusConnection(kConnection).send(signal));
    }
    void change(unsigned scheme) {
        change(PalvenorDesktopAppearance::settingNamespace, PalvenorDesktopAppearance::settingKey, scheme);
    }

    QThread thread;
    StandInPortal portal;
};

TEST_F(DesktopAppearanceOnPrivateBus, NoPortalMeansLightAndAskingNeverWaits) {
    PalvenorDesktopAppearance desktop;
    EXPECT_EQ(desktop.desktopScheme(), std::nullopt) << "the answer comes through the event loop";
    // While the answer is outstanding, desktopScheme() says that it is unknown and colorScheme()
    // falls back on light.
    EXPECT_EQ(desktop.colorScheme(), ColorScheme::light);
    // The private bus starts no services, so no portal answers.
    ASSERT_TRUE(waitUntil([&] { return desktop.desktopScheme() == ColorScheme::light; }));
}

TEST_F(DesktopAppearanceOnPrivateBus, DarkAtStartThenFollowsTheChangeSignal) {
    start(1);
    PalvenorDesktopAppearance desktop;
    int changes = 0;
    QObject::connect(&desktop, &PalvenorDesktopAppearance::colorSchemeChanged, [&] { ++changes; });
    ASSERT_TRUE(waitUntil([&] { return desktop.colorScheme() == ColorScheme::dark; }));
    change(2);
    ASSERT_TRUE(waitUntil([&] { return desktop.colorScheme() == ColorScheme::light; }));
    // The first signal has another key and the second another namespace; both carry the 1 that
    // would mean dark for the watched setting.
    change(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("accent-color"), 1);
    change(QStringLiteral("org.gnome.desktop.interface"), PalvenorDesktopAppearance::settingKey, 1);
    change(1);
    ASSERT_TRUE(waitUntil([&] { return desktop.colorScheme() == ColorScheme::dark; }));
    change(0);
    ASSERT_TRUE(waitUntil([&] { return desktop.colorScheme() == ColorScheme::light; }));
    // The four are dark from the first answer, light for 2, dark for 1 and light for 0.
    EXPECT_EQ(changes, 4) << "other settings change nothing";
}

TEST_F(DesktopAppearanceOnPrivateBus, APortalWithoutReadOneIsReadTheOlderWay) {
    portal.readOne = false;
    start(1);
    PalvenorDesktopAppearance desktop;
    ASSERT_TRUE(waitUntil([&] { return desktop.desktopScheme() == ColorScheme::dark; }));
}

TEST_F(DesktopAppearanceOnPrivateBus, TheSystemModeFollowsTheDesktopAndAChosenModeOverridesIt) {
    QTemporaryDir folder;
    // The store writes to a file in a temporary folder, so the modes chosen here stay out of the
    // standard settings.
    PalvenorThemeStore store(std::make_shared<PalvenorSettingsFile>(folder.filePath("defaults.ini")));
    QWidget window;
    // The environment is what the kit's widgets see and the palette is what Qt draws with. Both
    // have to follow the mode.
    const auto shown = [&window] { return KitEnvironment::of(&window).colorScheme; };
    const auto paletteIsDark = [] { return QApplication::palette().color(QPalette::Window).lightness() < 128; };

    start(1);
    PalvenorDesktopAppearance desktop;
    followDesktopAppearance(desktop, store);
    ASSERT_TRUE(waitUntil([&] { return shown() == ColorScheme::dark; }));
    EXPECT_TRUE(paletteIsDark());

    store.setMode(PalvenorAppearanceMode::light);
    // A chosen mode applies before setMode returns, so it needs no wait; a change on the desktop
    // comes over the bus and does.
    EXPECT_EQ(shown(), ColorScheme::light);
    EXPECT_FALSE(paletteIsDark());
    change(2);
    ASSERT_TRUE(waitUntil([&] { return desktop.colorScheme() == ColorScheme::light; }));
    // Waiting until the desktop object has seen dark makes the next check mean something: the
    // signal did arrive, and the window still stayed light.
    change(1);
    ASSERT_TRUE(waitUntil([&] { return desktop.colorScheme() == ColorScheme::dark; }));
    EXPECT_EQ(shown(), ColorScheme::light) << "a chosen light holds against a dark desktop";

    store.setMode(PalvenorAppearanceMode::system);
    // The desktop was followed all along while light was chosen, so going back to the system mode
    // shows its latest value at once.
    EXPECT_EQ(shown(), ColorScheme::dark);
    change(2);
    ASSERT_TRUE(waitUntil([&] { return shown() == ColorScheme::light; }));
    EXPECT_FALSE(paletteIsDark());

    store.setMode(PalvenorAppearanceMode::dark);
    EXPECT_EQ(shown(), ColorScheme::dark) << "a chosen dark holds against a light desktop";
}

} // namespace
} // namespace palvenor
