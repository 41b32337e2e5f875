// Renders the kit's views to PNG files in light, dark and a few themes (see docs/DEVELOPING.md).

#include "kit/ui/HazelmereCatalog.hpp"
#include "kit/ui/KitEnvironment.hpp"
#include "kit/ui/PalvenorSnapshot.hpp"
#include "kit/ui/PalvenorThemeStore.hpp"
#include "kit/ui/UpdateWindow.hpp"
#include "kit/ui/UpdatesSettingsView.hpp"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

struct SnapshotView {
    QString name;
    palvenor::PalvenorSnapshot::ViewFactory make;
    int width;
    int height;
};

// Hosts a view as a family application does: its accent colour follows the theme in force and
// is the system accent where the theme sets none.
palvenor::PalvenorSnapshot::ViewFactory hosted(palvenor::PalvenorSnapshot::ViewFactory make) {
    using namespace palvenor;
    return [make = std::move(make)] {
        QWidget* view = make();
        const auto accent = PalvenorDynamicColor::forToken(PalvenorThemeColor::Token::accent,
                                                           PalvenorDynamicColor::system(SystemColor::controlAccent));
        setEnvironmentModifier(view, QStringLiteral("host.accent"), [accent](KitEnvironment& environment) {
            environment.tint = accent.resolve(environment.colorScheme);
        });
        return view;
    };
}

// The update window as it offers a verified download.
QWidget* updateWindowExample() {
    palvenor::AppcastItem item;
    item.version = QStringLiteral("2.1.0");
    item.shortVersion = QStringLiteral("2.1");
    item.releaseNotes = QStringLiteral("<ul><li>Faster start-up</li><li>Clearer settings</li></ul>");
    palvenor::UpdateSession session;
    session.phase = palvenor::UpdateSession::Phase::ready;
    session.presented = true;
    session.item = item;
    session.file = QStringLiteral("/home/user/Downloads/Palvenor-2.1.0.tar.gz");
    auto* window = new palvenor::UpdateWindow(QStringLiteral("Palvenor"));
    window->setSession(session);
    return window;
}

const QList<SnapshotView>& views() {
    static const QList<SnapshotView> all{
        {QStringLiteral("HazelmereCatalog"), hosted([] { return new palvenor::HazelmereCatalog(); }), 720, 1100},
        {QStringLiteral("UpdatesSettings"), hosted([] { return new palvenor::UpdatesSettingsView(); }), 520, 220},
        {QStringLiteral("UpdateWindow"), hosted(updateWindowExample), 480, 360},
    };
    return all;
}

} // namespace

int main(int argc, char* argv[]) {
    // Rendering never needs a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Palvenor"));
    QCoreApplication::setApplicationName(QStringLiteral("palvenor-snapshot"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders the kit's views to PNG files."));
    parser.addHelpOption();
    const QCommandLineOption output(QStringLiteral("output"),
                                    QStringLiteral("Folder for the PNG files (else the PalvenorSnapshots setting)."),
                                    QStringLiteral("folder"));
    const QCommandLineOption only(QStringLiteral("only"),
                                  QStringLiteral("Comma-separated view names to render; a name may end in *."),
                                  QStringLiteral("names"));
    const QCommandLineOption themes(QStringLiteral("themes"),
                                    QStringLiteral("Comma-separated themes to render besides light and dark."),
                                    QStringLiteral("ids"), QStringLiteral("nord,paper,rose-pine"));
    parser.addOptions({output, only, themes});
    parser.process(application);

    using namespace palvenor;
    PalvenorSnapshot::Options options = PalvenorSnapshot::Options::current();
    if (parser.isSet(output)) options.outputDirectory = parser.value(output);
    if (parser.isSet(only)) options.onlyNames = PalvenorSnapshot::parseNameList(parser.value(only));
    if (!options.outputDirectory) {
        std::fprintf(stderr, "palvenor-snapshot: give --output or set %s\n", qPrintable(PalvenorSnapshot::outputKey));
        return 2;
    }
    const QDir folder(*options.outputDirectory);
    const QStringList themeIDs = PalvenorSnapshot::parseNameList(parser.value(themes));

    int failures = 0;
    auto check = [&](const QString& name) {
        if (!PalvenorSnapshot::shouldRender(name, options.onlyNames)) return;
        const QString file = folder.filePath(name + QStringLiteral(".png"));
        if (QFileInfo::exists(file)) {
            std::printf("%s\n", qPrintable(file));
        } else {
            std::fprintf(stderr, "palvenor-snapshot: could not write %s\n", qPrintable(file));
            ++failures;
        }
    };
    for (const SnapshotView& view : views()) {
        PalvenorSnapshot::renderLightAndDark(view.make, view.name, folder.path(), std::nullopt, view.width, view.height,
                                             options);
        check(view.name + QStringLiteral("-light"));
        check(view.name + QStringLiteral("-dark"));
        for (const QString& theme : themeIDs) {
            const QString name = view.name + QLatin1Char('-') + theme;
            PalvenorSnapshot::renderThemed(view.make, name, theme, folder.path(), std::nullopt, view.width, view.height,
                                           options);
            check(name);
        }
    }
    return failures == 0 ? 0 : 1;
}
