#include "app/shell/KestravoApplication.hpp"

#include <QApplication>
#include <QCommandLineParser>
#include <QMainWindow>

#include <cstdio>
#include <cstring>

#include "app/design/SnapshotRendering.hpp"
#include "app/shell/AppSnapshots.hpp"
#include "kit/ui/PalvenorSnapshot.hpp"

namespace kestravo {

namespace {

bool asksForSnapshots(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--snapshots", 11) == 0) return true;
    }
    return false;
}

// Renders the application's views off screen (docs/DEVELOPING.md); none when the mode is off.
std::optional<int> runSnapshotMode(const QApplication& application) {
    using namespace palvenor;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Kestravo"));
    parser.addHelpOption();
    const QCommandLineOption output(QStringLiteral("snapshots"),
                                    QStringLiteral("Render every view to PNG files in the folder, then quit."),
                                    QStringLiteral("folder"));
    const QCommandLineOption only(QStringLiteral("only"),
                                  QStringLiteral("Comma-separated view names to render; a name may end in *."),
                                  QStringLiteral("names"));
    const QCommandLineOption themes(QStringLiteral("themes"),
                                    QStringLiteral("Comma-separated themes to render besides light and dark."),
                                    QStringLiteral("ids"));
    parser.addOptions({output, only, themes});
    parser.process(application);

    PalvenorSnapshot::Options options = PalvenorSnapshot::Options::current();
    if (parser.isSet(output)) options.outputDirectory = parser.value(output);
    if (parser.isSet(only)) options.onlyNames = PalvenorSnapshot::parseNameList(parser.value(only));
    if (!options.outputDirectory) return std::nullopt;

    const QStringList missing =
        renderSnapshots(appSnapshots(), options, PalvenorSnapshot::parseNameList(parser.value(themes)));
    for (const QString& file : missing) std::fprintf(stderr, "kestravo: could not write %s\n", qPrintable(file));
    return missing.isEmpty() ? 0 : 1;
}

}

int runKestravo(int argc, char* argv[]) {
    // Snapshots never need a display.
    if (asksForSnapshots(argc, argv) && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Kestravo"));
    QApplication::setApplicationName(QStringLiteral("Kestravo"));
    if (const auto snapshots = runSnapshotMode(application)) return *snapshots;

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Kestravo"));
    window.resize(1100, 720);
    window.show();
    return QApplication::exec();
}

}
