#include "app/shell/KestravoApplication.hpp"

#include <QApplication>
#include <QCommandLineParser>
#include <QEvent>
#include <QFile>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

#include "app/bridge/WorkAhead.hpp"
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
#include "app/shell/StartUpOpening.hpp"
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

// Runs the work once, in a queued call after the window's first paint: launching has finished when
// the window is on screen, and what the first frame does not need waits for it.
class AfterFirstFrame final : public QObject {
public:
    AfterFirstFrame(QWidget& window, std::function<void()> work) : QObject(&window), work_(std::move(work)) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(
                this,
                [this] {
                    work_();
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<void()> work_;
};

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

// The names the settings and the lock file go by; they need no application object.
void nameProgram() {
    QApplication::setOrganizationName(UserDefaults::kOrganization);
    QApplication::setApplicationName(UserDefaults::kApplication);
    QApplication::setApplicationVersion(QStringLiteral(KESTRAVO_VERSION));
    QApplication::setDesktopFileName(DesktopEntry::id);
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
    nameProgram();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/kestravo/kestravo.svg")));
}

KestravoRun::KestravoRun(OpenedEngine engine, AppEnvironmentSetup setup)
    : env_(std::move(engine.container), setup),
      kitSettings_(routeKitSettings(env_)),
      activation_(setup.sessionBus),
      desktopAppearance_(setup.sessionBus) {
    if (const auto warning = engine.storageWarning()) env_.setStorageWarning(*warning);
    wireKitAndTheme();
    activation_.serve();
    palvenor::followDesktopAppearance(desktopAppearance_, palvenor::PalvenorThemeStore::shared());
    window_ = std::make_unique<MainWindow>(env_, [this] { openSettings(); });
    palvenor::palvenorThemed(window_.get());
    window_->show();
    new AfterFirstFrame(*window_, [this] { afterFirstPaint(); });
    QObject::connect(&activation_, &AppActivation::activationRequested, window_.get(), [this] {
        window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
        window_->show();
        window_->raise();
        window_->activateWindow();
    });
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &env_, [this] {
        delete settings_;
        env_.stopBackgroundWork();
    });
}

// The settings window is a window of its own over the environment.
KestravoRun::~KestravoRun() { delete settings_; }

void KestravoRun::openSettings() {
    if (!settings_) {
        settings_ = new SettingsWindow(env_);
        settings_->setAttribute(Qt::WA_DeleteOnClose);
        // Closing the main window ends the program, settings or not.
        settings_->setAttribute(Qt::WA_QuitOnClose, false);
        palvenor::palvenorThemed(settings_);
    }
    settings_->show();
    settings_->raise();
    settings_->activateWindow();
}

void KestravoRun::afterFirstPaint() {
    applyTheme();
    env_.startBackgroundWork();
}

int runKestravo(int argc, char* argv[]) {
    // Snapshots never need a display.
    if (asksForSnapshots(argc, argv) && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The desktop starts the program without arguments: it takes the lock and opens the database
    // while the application object is made. Arguments (snapshots, help) are read first.
    std::optional<WorkAhead<StartUpOpening>> ahead;
    if (argc == 1) {
        nameProgram();
        ahead.emplace(&StartUpOpening::openUsers);
    }
    QApplication application(argc, argv);
    nameApplication();

    migrateLegacyDefaults(UserDefaults::standard(), UserDefaults::legacy());
    if (const auto snapshots = runSnapshotMode(application)) return *snapshots;

    StartUpOpening opening = ahead ? ahead->take() : StartUpOpening::openUsers();
    if (opening.lock && opening.lock->state() == InstanceLock::State::heldByRunningCopy) {
        // The running copy comes forward; this start has nothing to add.
        if (AppActivation::activateRunningCopy()) return 0;
        return refuse(QStringLiteral("Kestravo is already running."));
    }
    if (opening.lock && opening.lock->state() == InstanceLock::State::failed) return refuse(opening.lock->failure());
    if (!opening.engine) return refuse(QStringLiteral("Kestravo could not open any database"));
    // The keyword table's rows are read from here on, while the rest of the start-up goes on.
    KestravoRun run(std::move(*opening.engine));
    return QApplication::exec();
}

}
