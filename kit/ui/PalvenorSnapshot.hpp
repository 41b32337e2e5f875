#pragma once

#include "kit/ui/PalvenorColor.hpp"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace palvenor {

// A top-level window that holds a view while it is rendered: never shown on screen, ignoring
// the pointer, and drawn as the active window whether or not it is.
class SnapshotWindow : public QWidget {
    Q_OBJECT

public:
    SnapshotWindow(ColorScheme scheme, int width, int height);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ColorScheme scheme_;
};

// Renders views off screen to PNG files: a light and a dark rendering, or one under a theme.
namespace PalvenorSnapshot {

// Builds a fresh view for each rendering; the rendering owns it.
using ViewFactory = std::function<QWidget*()>;

inline const QString outputKey = QStringLiteral("PalvenorSnapshots");
inline const QString onlyKey = QStringLiteral("PalvenorSnapshotsOnly");
inline const QString activeKey = QStringLiteral("PalvenorSnapshotsActive");
inline const char* const debugVariable = "PALVENOR_SNAPSHOT_DEBUG";
inline constexpr double settleSeconds = 0.6;

struct Options {
    // The folder the renderings go to; absent means snapshot mode is off.
    std::optional<QString> outputDirectory;
    // The view names to render; absent or empty renders every view.
    std::optional<QStringList> onlyNames;
    bool active = false;
    bool debug = false;

    static Options fromSettings(const QSettings& settings);
    // The standard settings and the process environment, read now.
    static Options current();
};

std::optional<QString> outputDirectory();
std::optional<QStringList> onlyNames();

// The snapshot options of a program's command line: the output folder (under the program's own
// option name), the views to render and the extra themes. Command-line values win over settings.
class CommandLine {
public:
    CommandLine(const QString& outputName, const QString& outputHelp, const QString& defaultThemes = {});

    void addTo(QCommandLineParser& parser) const;
    Options options(const QCommandLineParser& parser) const;
    QStringList themes(const QCommandLineParser& parser) const;

private:
    QCommandLineOption output_;
    QCommandLineOption only_;
    QCommandLineOption themes_;
};

// Splits at commas, trims spaces and tabs, and drops empty pieces.
QStringList parseNameList(const QString& text);
bool shouldRender(const QString& name, const std::optional<QStringList>& only);
bool shouldRender(const QString& name);
// A view name becomes part of a file path, so it may hold neither "/" nor "..".
bool isSafeViewName(const QString& name);

// Renders one view into the file and tells whether the file was written. Time in the window is
// moved on by the settle time (the kit's animations run to where they would be), not waited for.
bool render(const ViewFactory& view, const QString& file, ColorScheme scheme, const std::optional<QString>& title,
            int width, int height, double settle, const Options& options = Options::current());
// "<name>-light.png" and "<name>-dark.png" in the folder.
void renderLightAndDark(const ViewFactory& view, const QString& name, const QString& folder,
                        const std::optional<QString>& title, int width, int height,
                        const Options& options = Options::current());
// "<name>.png" in the folder, under the theme (the default theme for an unknown id), in the dark
// scheme for a dark-only theme and the light one otherwise.
void renderThemed(const ViewFactory& view, const QString& name, const QString& themeID, const QString& folder,
                  const std::optional<QString>& title, int width, int height,
                  const Options& options = Options::current());
void terminate();

} // namespace PalvenorSnapshot

} // namespace palvenor
