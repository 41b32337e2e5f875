#include "app/shell/KestravoApplication.hpp"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <memory>

#include "app/context/DefaultsWriter.hpp"
#include "app/design/AccessibleItemView.hpp"
#include "app/design/SnapshotRendering.hpp"
#include "app/platform/AppActivation.hpp"
#include "app/platform/DesktopEntry.hpp"
#include "app/platform/UserDefaults.hpp"
#include "app/shell/AppEnvironment.hpp"
#include "app/shell/AppSnapshots.hpp"
#include "app/shell/InstanceLock.hpp"
#include "app/shell/MainWindow.hpp"
#include "app/shell/SettingsWindow.hpp"
#include "kit/ui/AccessibleButton.hpp"
#include "kit/ui/AccessibleLineEdit.hpp"
#include "kit/ui/FocusReturn.hpp"
#include "kit/ui/HeaderSectionKeys.hpp"
#include "kit/ui/PalvenorAppIdentity.hpp"
#include "kit/ui/PalvenorAppInfo.hpp"
#include "kit/ui/PalvenorDesktopAppearance.hpp"
#include "kit/ui/PalvenorSnapshot.hpp"
#include "kit/ui/PalvenorThemeStore.hpp"
#include "kit/ui/PalvenorThemedViews.hpp"
#include "kit/ui/StockFocusRings.hpp"
#include "kit/updates/PalvenorUpdater.hpp"
#include "kit/updates/UpdaterSetup.hpp"

namespace kestravo {

namespace {

bool asksForSnapshots(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--snapshots", 11) == 0) return true;
    }
    return false;
}

void applyTheme() { palvenor::PalvenorThemeStore::shared().apply(); }

// The kit's settings, read and written through the context's settings writer.
class WrittenKitSettings final : public palvenor::PalvenorDefaults {
public:
    explicit WrittenKitSettings(DefaultsWriter& settings) : settings_(settings) {}

    QVariant value(const QString& key, const QVariant& fallback) const override {
        const QVariant value = settings_.object(key);
        return value.isValid() ? value : fallback;
    }
    void setValue(const QString& key, const QVariant& value) override { settings_.set(key, value); }

private:
    DefaultsWriter& settings_;
};

// Before any window is made.
void wireKitAndTheme() {
    wireFamilyKit();
    applyTheme();
    wireAssistiveAccess();
}

// Renders the application's views off screen (docs/DEVELOPING.md); none when the mode is off.
std::optional<int> runSnapshotMode(const QApplication& application) {
    using namespace palvenor;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Kestravo"));
    parser.addHelpOption();
    parser.addVersionOption();
    const PalvenorSnapshot::CommandLine snapshots(
        QStringLiteral("snapshots"), QStringLiteral("Render every view to PNG files in the folder, then quit."));
    snapshots.addTo(parser);
    parser.process(application);

    const PalvenorSnapshot::Options options = snapshots.options(parser);
    if (!options.outputDirectory) return std::nullopt;

    wireKitAndTheme();
    const QStringList missing = renderSnapshots(appSnapshots(), options, snapshots.themes(parser));
    for (const QString& file : missing) std::fprintf(stderr, "kestravo: could not write %s\n", qPrintable(file));
    return missing.isEmpty() ? 0 : 1;
}

// Says why the program cannot go on, on the terminal and in a window.
int refuse(const QString& message) {
    std::fprintf(stderr, "kestravo: %s\n", qPrintable(message));
    QMessageBox::critical(nullptr, QStringLiteral("Kestravo"), message);
    return 1;
}

std::optional<OpenedEngine> openEngine() {
    try {
        return AppEnvironment::makeContainer(AppDatabase::defaultURL());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The works of others the program bundles, with their licences, for the about box.
QString thirdPartyNotices() {
    QFile notices(QStringLiteral(":/kestravo/THIRD_PARTY_NOTICES.txt"));
    return notices.open(QIODevice::ReadOnly) ? QString::fromUtf8(notices.readAll()) : QString();
}

}

palvenor::PalvenorDefaults::Installation routeKitSettings(AppContext& context) {
    return palvenor::PalvenorDefaults::Installation(std::make_shared<WrittenKitSettings>(context.defaults()));
}

void wireFamilyKit() {
    using namespace palvenor;
    PalvenorAppIdentity::setShared({QStringLiteral("kestravo"), QStringLiteral("Kestravo")});
    QVariantMap info{{PalvenorAppInfo::shortVersionKey, QStringLiteral(KESTRAVO_VERSION)},
                     {PalvenorAppInfo::buildKey, QStringLiteral(KESTRAVO_VERSION)},
                     {PalvenorAppInfo::copyrightKey, QStringLiteral("\u00a9 2025 Kestravo")},
                     {PalvenorAppInfo::acknowledgementsKey, thirdPartyNotices()}};
    // A build without the family's signing key leaves the updater disabled, saying why; the
    // user's settings may name the key instead.
    if (const QString key = QStringLiteral(KESTRAVO_UPDATE_PUBLIC_KEY); !key.isEmpty()) {
        info.insert(UpdaterInfoKeys::publicKey, key);
    }
    PalvenorAppInfo::setValues(info);
    PalvenorUpdater::start(PalvenorUpdateFeed::url(QStringLiteral("kestravo")), info);
    StockFocusRings::install();
}

void wireAssistiveAccess() {
    AccessibleItemView::install();
    palvenor::installAccessibleButtons();
    palvenor::installAccessibleLineEdits();
    palvenor::HeaderSectionKeys::install();
    palvenor::FocusReturn::install();
}

void nameApplication() {
    QApplication::setOrganizationName(UserDefaults::kOrganization);
    QApplication::setApplicationName(UserDefaults::kApplication);
    QApplication::setApplicationVersion(QStringLiteral(KESTRAVO_VERSION));
    QApplication::setDesktopFileName(DesktopEntry::id);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/kestravo/kestravo.svg")));
}

void showMainWindow(MainWindow& window, AppEnvironment& env) {
    palvenor::palvenorThemed(&window);
    window.show();
    // Once the event loop runs, launching has finished.
    QTimer::singleShot(0, &window, [&env] {
        applyTheme();
        env.startBackgroundWork();
    });
}

int runKestravo(int argc, char* argv[]) {
    // Snapshots never need a display.
    if (asksForSnapshots(argc, argv) && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    nameApplication();

    migrateLegacyDefaults(UserDefaults::standard(), UserDefaults::legacy());
    if (const auto snapshots = runSnapshotMode(application)) return *snapshots;

    std::optional<InstanceLock> lock;
    if (const QString path = InstanceLock::defaultPath(); !path.isEmpty()) lock.emplace(path);
    if (lock && lock->state() == InstanceLock::State::heldByRunningCopy) {
        // The running copy comes forward; this start has nothing to add.
        if (AppActivation::activateRunningCopy()) return 0;
        return refuse(QStringLiteral("Kestravo is already running."));
    }
    if (lock && lock->state() == InstanceLock::State::failed) return refuse(lock->failure());

    auto opened = openEngine();
    if (!opened) return refuse(QStringLiteral("Kestravo could not open any database"));
    // The keyword table's rows are read from here on, while the rest of the start-up goes on.
    AppEnvironment env(std::move(opened->container));
    if (const auto warning = opened->storageWarning()) env.setStorageWarning(*warning);
    const auto kitSettings = routeKitSettings(env);
    wireKitAndTheme();
    AppActivation activation;
    activation.serve();
    palvenor::PalvenorDesktopAppearance desktopAppearance;
    palvenor::followDesktopAppearance(desktopAppearance, palvenor::PalvenorThemeStore::shared());

    QPointer<SettingsWindow> settings;
    const auto openSettings = [&env, &settings] {
        if (!settings) {
            settings = new SettingsWindow(env);
            settings->setAttribute(Qt::WA_DeleteOnClose);
            // Closing the main window ends the program, settings or not.
            settings->setAttribute(Qt::WA_QuitOnClose, false);
            palvenor::palvenorThemed(settings);
        }
        settings->show();
        settings->raise();
        settings->activateWindow();
    };
    MainWindow window(env, openSettings);
    showMainWindow(window, env);
    QObject::connect(&activation, &AppActivation::activationRequested, &window, [&window] {
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
        window.show();
        window.raise();
        window.activateWindow();
    });
    QObject::connect(&application, &QApplication::aboutToQuit, &env, [&env, &settings] {
        delete settings;
        env.stopBackgroundWork();
    });
    return QApplication::exec();
}

}
