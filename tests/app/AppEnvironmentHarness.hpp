#pragma once

// An application environment for tests: a database file and an icon cache in a private folder,
// the engine talking to the loopback fake store in virtual time, settings in a private file,
// secrets in memory, and no desktop bus unless the test runs on a private one. The refresh loop's
// waits last until it is stopped, so a started loop runs its first pass and then rests.

#include <QDBusConnection>
#include <QTemporaryDir>

#include <condition_variable>
#include <memory>
#include <mutex>

#include "app/shell/AppEnvironment.hpp"
#include "models/Task.hpp"
#include "support/InMemorySecretStore.hpp"
#include "support/StoreHarness.hpp"

namespace kestravo::testing {

// Waits until the current task is cancelled, however long it is asked to wait.
class ParkedSleeper final : public Sleeper {
public:
    void sleep(double) const override {
        std::mutex mutex;
        std::condition_variable_any wake;
        std::unique_lock lock(mutex);
        wake.wait(lock, currentStopToken(), [] { return false; });
        checkCancellation();
    }
};

// The private session bus of the ctest entries that run tests on one, else a bus that reaches
// nobody, so that no test ever talks to the desktop.
inline QDBusConnection privateBusOrNone() {
    if (qEnvironmentVariableIsSet("KESTRAVO_SESSION_BUS_TEST")) return QDBusConnection::sessionBus();
    return QDBusConnection(QStringLiteral("no-such-bus"));
}

struct AppEnvironmentHarness {
    QTemporaryDir folder;
    StoreHarness net;
    std::shared_ptr<InMemorySecretStore> secrets = std::make_shared<InMemorySecretStore>();
    UserDefaults defaults{folder.filePath(QStringLiteral("Kestravo.conf"))};
    // Settings go to the file once the turn of the event loop is over: tests wait for no timer.
    std::chrono::milliseconds settingsGather{0};
    AppDatabase database = AppDatabase::onDisk(folder.filePath(QStringLiteral("kestravo.sqlite")).toStdString());

    EngineContainer container() const {
        return EngineContainer(database, net.limiter, net.client, net.clock, net.endpoints());
    }

    AppEnvironmentSetup setup() const {
        AppEnvironmentSetup setup;
        setup.defaults = defaults;
        setup.settingsGather = settingsGather;
        setup.secrets = secrets;
        setup.now = net.clock;
        setup.sleeper = std::make_shared<ParkedSleeper>();
        setup.endpoints = net.endpoints();
        setup.jitter = [] { return 0.0; };
        setup.sessionBus = privateBusOrNone();
        setup.systemBus = QDBusConnection(QStringLiteral("no-such-bus"));
        setup.iconCache = IconDiskCache(folder.filePath(QStringLiteral("cache/icons")).toStdString());
        return setup;
    }

    std::unique_ptr<AppEnvironment> make() const { return std::make_unique<AppEnvironment>(container(), setup()); }
};

}
