// Renders the kit's views to PNG files in light, dark and a few themes (see docs/DEVELOPING.md).

#include "kit/ui/PalvenorSnapshot.hpp"
#include "kit/ui/PalvenorSnapshotRegistry.hpp"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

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
