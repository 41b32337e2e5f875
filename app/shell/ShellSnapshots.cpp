/*
 * Registers named pictures of the shell's screens, each with a factory that builds the screen and
 * the size to draw it at. A factory makes an engine, wraps it in an EnvironmentHost, puts the
 * environment into the wanted state and only then builds the view over it. The host owns the
 * environment and the view together, so returning the one widget keeps alive everything the view
 * refers to.
 */
#include "app/shell/ShellSnapshots.hpp"

#include <QHBoxLayout>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <memory>

#include "app/design/SnapshotRendering.hpp"
#include "app/keywords/DiscoveryViewModel.hpp"
#include "app/keywords/KeywordSnapshots.hpp"
#include "app/keywords/KeywordsView.hpp"
#include "app/keywords/KeywordsViewModel.hpp"
#include "app/shell/AppEnvironment.hpp"
#include "app/shell/HostedScreensView.hpp"
#include "app/shell/MainWindow.hpp"
#include "app/shell/SampleData.hpp"
#include "app/shell/SettingsWindow.hpp"
#include "app/shell/WelcomeView.hpp"
#include "app/pickers/SnapshotWorld.hpp"

namespace kestravo {

namespace {

// Holds an environment over a private in-memory library, with settings in a folder of its own, for
// as long as the views over it; they go first.
class EnvironmentHost : public QWidget {
public:
    // The settings file lies in the host's own temporary folder and the bus connections carry a
    // made-up name, so a picture does not depend on the user's settings or desktop session.
    explicit EnvironmentHost(EngineContainer container) {
        AppEnvironmentSetup setup;
        setup.defaults = UserDefaults(folder_.filePath(QStringLiteral("Kestravo.conf")));
        setup.secrets = snapshotSecrets();
        setup.sessionBus = QDBusConnection(QStringLiteral("no-such-bus"));
        setup.systemBus = QDBusConnection(QStringLiteral("no-such-bus"));
        setup.iconCache = std::nullopt; // a rendering keeps nothing on disk
        env_ = std::make_unique<AppEnvironment>(std::move(container), std::move(setup));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    // The members are destroyed before QWidget's destructor deletes child widgets, so without this
    // the views would outlive the environment they refer to. Deleting the direct children here
    // takes their own children along while env_ still exists.
    ~EnvironmentHost() override { qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly)); }

    AppEnvironment& env() { return *env_; }
    // Takes ownership of the view through its parent. Clearing the window flags matters for views
    // made as windows of their own, such as SettingsWindow with Qt::Window: they become plain
    // children that the layout can place.
    void host(QWidget* view) {
        view->setParent(this);
        view->setWindowFlags(Qt::Widget);
        layout()->addWidget(view);
    }

private:
    QTemporaryDir folder_;
    std::unique_ptr<AppEnvironment> env_;
};

// An engine over the sample library with `keywords` tracked keywords (none: an empty library).
EngineContainer sampleEngine(std::int64_t keywords) {
    // The engine and the sample data share this clock, so the seeded dates are counted from the
    // engine's own idea of now.
    auto now = std::make_shared<SystemNow>();
    EngineContainer container = SnapshotWorld::emptyEngine(now);
    if (keywords > 0) SampleData::seed(container, keywords, now->now());
    return container;
}

}

void registerShellSnapshots(palvenor::PalvenorSnapshotRegistry& registry) {
    registry.add({QStringLiteral("Welcome"),
                  [] {
                      auto* host = new EnvironmentHost(sampleEngine(0));
                      host->host(new WelcomeView(host->env()));
                      return host;
                  },
                  800, 560});
    registry.add({QStringLiteral("MainWindow"),
                  [] {
                      auto* host = new EnvironmentHost(sampleEngine(40));
                      // The app is selected before the window is built, so the window's
                      // constructor already finds the selection in the environment.
                      host->env().setSelectedAppID(SampleData::kOwnApp);
                      host->host(new MainWindow(host->env(), [] {}));
                      return host;
                  },
                  MainWindow::kFirstSize.width(), MainWindow::kFirstSize.height()});
    // The window as it opens over a scored library with a refresh pass under way: the table beside
    // the inspector column, and the toolbar's count.
    registry.add({QStringLiteral("MainWindowKeywords"),
                  [] {
                      auto* host = new EnvironmentHost(keywordSnapshotEngine());
                      AppEnvironment& env = host->env();
                      env.setSelectedAppID(kKeywordSnapshotApp);
                      // The selection alone does not guarantee rows, so this waits for the table
                      // to have at least one before the progress is applied and the window built.
                      // The lambda may hold env by reference because the host owns the
                      // environment.
                      SnapshotWorld::settle([&env] { return !env.keywords().rows().empty(); });
                      env.applyProgress({40, 12, 0, std::nullopt, true});
                      host->host(new MainWindow(env, [] {}));
                      return host;
                  },
                  MainWindow::kFirstSize.width(), MainWindow::kFirstSize.height()});
    registry.add({QStringLiteral("MainWindowWelcome"),
                  [] {
                      auto* host = new EnvironmentHost(sampleEngine(0));
                      // With an empty library and no app selected, the main window shows its
                      // welcome detail, here inside the window's frame rather than alone as in the
                      // first picture.
                      host->host(new MainWindow(host->env(), [] {}));
                      return host;
                  },
                  MainWindow::kFirstSize.width(), MainWindow::kFirstSize.height()});
    registry.add({QStringLiteral("Settings"),
                  [] {
                      auto* host = new EnvironmentHost(sampleEngine(0));
                      host->host(new SettingsWindow(host->env()));
                      // Drawn 900 high, taller than the 720 the window gives itself, at its
                      // minimum width.
                      return host;
                  },
                  SettingsWindow::kMinimumWidth, 900});
    // The keyword screen beside the inspector column's empty state.
    registry.add({QStringLiteral("KeywordTable"),
                  [] {
                      auto* host = new EnvironmentHost(keywordSnapshotEngine());
                      AppEnvironment& env = host->env();
                      env.setSelectedAppID(kKeywordSnapshotApp);
                      SnapshotWorld::settle([&env] { return !env.keywords().rows().empty(); });
                      // Made without a parent, since host() adopts it below together with both
                      // columns.
                      auto* row = new QWidget();
                      auto* layout = new QHBoxLayout(row);
                      layout->setContentsMargins(0, 0, 0, 0);
                      layout->setSpacing(0);
                      // Stretch 1 gives the table the width the inspector leaves over, as the
                      // inspector is added with stretch 0.
                      layout->addWidget(new KeywordsView(env, env.keywords(), env.discovery(), nullptr, {}, row), 1);
                      layout->addWidget(HostedScreens::makeInspector(env, row));
                      host->host(row);
                      return host;
                  },
                  1280, 640});
}

}
