#include "app/shell/ShellSnapshots.hpp"

#include <QTemporaryDir>
#include <QVBoxLayout>

#include <memory>

#include "app/design/SnapshotRendering.hpp"
#include "app/shell/AppEnvironment.hpp"
#include "app/shell/MainWindow.hpp"
#include "app/shell/SampleData.hpp"
#include "app/shell/SettingsWindow.hpp"
#include "app/shell/WelcomeView.hpp"

namespace kestravo {

namespace {

// Holds an environment over a private in-memory library, with settings in a folder of its own, for
// as long as the views over it; they go first.
class EnvironmentHost : public QWidget {
public:
    explicit EnvironmentHost(std::int64_t keywords) {
        auto now = std::make_shared<SystemNow>();
        EngineContainer container = EngineContainer::inMemory(now);
        if (keywords > 0) SampleData::seed(container, keywords, now->now());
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
    ~EnvironmentHost() override { qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly)); }

    AppEnvironment& env() { return *env_; }
    void host(QWidget* view) {
        view->setParent(this);
        view->setWindowFlags(Qt::Widget);
        layout()->addWidget(view);
    }

private:
    QTemporaryDir folder_;
    std::unique_ptr<AppEnvironment> env_;
};

}

void registerShellSnapshots(palvenor::PalvenorSnapshotRegistry& registry) {
    registry.add({QStringLiteral("Welcome"),
                  [] {
                      auto* host = new EnvironmentHost(0);
                      host->host(new WelcomeView(host->env()));
                      return host;
                  },
                  800, 560});
    registry.add({QStringLiteral("MainWindow"),
                  [] {
                      auto* host = new EnvironmentHost(40);
                      host->env().setSelectedAppID(SampleData::kOwnApp);
                      host->host(new MainWindow(host->env(), [] {}));
                      return host;
                  },
                  MainWindow::kDefaultSize.width(), MainWindow::kDefaultSize.height()});
    registry.add({QStringLiteral("MainWindowWelcome"),
                  [] {
                      auto* host = new EnvironmentHost(0);
                      host->host(new MainWindow(host->env(), [] {}));
                      return host;
                  },
                  MainWindow::kDefaultSize.width(), MainWindow::kDefaultSize.height()});
    registry.add({QStringLiteral("Settings"),
                  [] {
                      auto* host = new EnvironmentHost(0);
                      host->host(new SettingsWindow(host->env()));
                      return host;
                  },
                  SettingsWindow::kMinimumWidth, 900});
}

}
