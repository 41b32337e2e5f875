// Renders the kit's views to PNG files in light, dark and a few themes (see docs/DEVELOPING.md).

#include "kit/ui/PalvenorSnapshot.hpp"
#include "kit/ui/PalvenorSnapshotRegistry.hpp"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

// Reads the command line, renders each registered view in light, dark and the chosen themes, and
// looks for the resulting files in the output folder. Paths of files found go to standard output,
// complaints to standard error. A missing file does not stop the run; it is counted, and the exit
// code is 1 at the end. Without an output folder nothing is rendered and the code is 2.
int main(int argc, char* argv[]) {
    // Rendering never needs a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication picks its platform plugin while it is constructed, so the variable must be set
    // before this line; a value already in the environment is kept.
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Palvenor"));
    QCoreApplication::setApplicationName(QStringLiteral("palvenor-snapshot"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders the kit's views to PNG files."));
    parser.addHelpOption();
    using namespace palvenor;
    const PalvenorSnapshot::CommandLine snapshots(
        QStringLiteral("output"), QStringLiteral("Folder for the PNG files (else the PalvenorSnapshots setting)."),
        QStringLiteral("nord,paper,rose-pine"));
    snapshots.addTo(parser);
    // Ends the program itself on --help or an unknown option, so the options must be registered
    // before it.
    parser.process(application);

    const PalvenorSnapshot::Options options = snapshots.options(parser);
    if (!options.outputDirectory) {
        std::fprintf(stderr, "palvenor-snapshot: give --output or set %s\n", qPrintable(PalvenorSnapshot::outputKey));
        return 2;
    }
    const QDir folder(*options.outputDirectory);
    const QStringList themeIDs = snapshots.themes(parser);

    int failures = 0;
    // A name the user filtered out has to return first, or its absent file would count as a
    // failure.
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
    const PalvenorSnapshotRegistry registry = PalvenorSnapshotRegistry::kit();
    for (const PalvenorSnapshotView& view : registry.views()) {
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
