/*
 * Turns widgets into PNG files without showing them. The public render functions all end in
 * renderWith, which checks the name, puts a fresh view into a SnapshotWindow, moves the kit's
 * animations on, grabs the window and writes the file. Options are read from settings and the
 * environment, and CommandLine lays the program's arguments over them. The motion clock and the
 * current theme are shared by the whole process and changed during a rendering, so renderings must
 * run one after another.
 */
#include "kit/ui/PalvenorSnapshot.hpp"

#include "kit/ui/KitEnvironment.hpp"
#include "kit/ui/Motion.hpp"
#include "kit/ui/PalvenorThemeStore.hpp"
#include "kit/ui/PalvenorThemedViews.hpp"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>

namespace palvenor {

SnapshotWindow::SnapshotWindow(ColorScheme scheme, int width, int height) : scheme_(scheme) {
    setAttribute(Qt::WA_DontShowOnScreen);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(width, height);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void SnapshotWindow::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), systemColor(SystemColor::windowBackground, scheme_ == ColorScheme::dark));
}

namespace PalvenorSnapshot {

namespace {

const QString kLightSuffix = QStringLiteral("-light");
const QString kDarkSuffix = QStringLiteral("-dark");

// Moves the kit's clock on by the given time in frames, letting the event loop run between them.
void settleFor(double seconds) {
    MotionClock& clock = MotionClock::instance();
    const bool wasManual = clock.isManual();
    // Under manual control the animations move only by the steps below, so the picture does not
    // depend on the speed of the machine; the former mode is put back at the end.
    clock.setManual(true);
    QCoreApplication::processEvents();
    constexpr double frame = 1.0 / 60.0;
    // A settle time of 0.6 takes 36 frames; 0.025 takes one full frame and one of about 0.0083.
    // The 1e-9 margin keeps rounding in the sum from adding an almost empty last frame, and zero
    // or less advances nothing.
    for (double elapsed = 0; elapsed < seconds - 1e-9; elapsed += frame) {
        clock.advance(std::min(frame, seconds - elapsed));
        QCoreApplication::processEvents();
    }
    clock.setManual(wasManual);
}

void hideScrollers(QWidget* root) {
    for (auto* area : root->findChildren<QAbstractScrollArea*>()) {
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
}

bool writeFile(const QString& file, const QByteArray& data) {
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) return false;
    QFile output(file);
    return output.open(QIODevice::WriteOnly | QIODevice::Truncate) && output.write(data) == data.size();
}

bool renderWith(const ViewFactory& view, const QString& file, ColorScheme scheme, const std::optional<QString>& title,
                int width, int height, double settle, const Options& options, const std::optional<QString>& themeID) {
    const QString name = QFileInfo(file).completeBaseName();
    // A view that is filtered out is never built, and the result is false just as for a failed
    // write.
    if (!isSafeViewName(name) || !shouldRender(name, options.onlyNames)) return false;

    auto window = std::make_unique<SnapshotWindow>(scheme, width, height);
    setEnvironmentModifier(window.get(), QStringLiteral("palvenor.snapshot"),
                           [scheme](KitEnvironment& environment) { environment.colorScheme = scheme; });
    if (themeID) setPalvenorThemeID(window.get(), *themeID);
    applyEnvironmentPalette(window.get());
    window->setWindowTitle(title.value_or(QString()));
    window->layout()->addWidget(view());
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        window->move(screen->geometry().topLeft() + QPoint(40, 40));
    }
    window->show();
    if (options.active) {
        window->raise();
        window->activateWindow();
    }

    // Pending geometry is applied before time moves, so animations start from real sizes, and once
    // more after settling in case they changed the layout.
    window->layout()->activate();
    settleFor(settle);
    window->layout()->activate();
    // Done after the first settling so that scroll areas created during it are found too; the next
    // 0.1 seconds let the contents take up the freed space.
    hideScrollers(window.get());
    settleFor(0.1);

    QImage image = window->grab().toImage();
    const bool captured = image.width() > 10 && image.height() > 10;
    if (options.debug) {
        const bool active = QGuiApplication::applicationState() == Qt::ApplicationActive;
        std::fprintf(stderr, "snapshot %s: active=%s windowserver=%s\n", qPrintable(QFileInfo(file).fileName()),
                     active ? "true" : "false", captured ? "true" : "false");
    }
    if (!captured) {
        // The fallback paints at device resolution: 640 by 480 at a ratio of 2 gives 1280 by 960
        // pixels, while the ratio set on the image keeps the painting in logical units.
        image = QImage(window->size() * window->devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(window->devicePixelRatioF());
        image.fill(Qt::transparent);
        window->render(&image);
    }
    QByteArray png;
    QBuffer buffer(&png);
    // Encoding into memory first leaves an existing file untouched when the encoding fails.
    const bool encoded = buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG") && !png.isEmpty();
    const bool written = encoded && writeFile(file, png);
    window->close();
    return written;
}

} // namespace

Options Options::fromSettings(const QSettings& settings) {
    Options options;
    if (settings.contains(outputKey)) options.outputDirectory = settings.value(outputKey).toString();
    if (settings.contains(onlyKey)) options.onlyNames = parseNameList(settings.value(onlyKey).toString());
    options.active = settings.value(activeKey, false).toBool();
    // Only the variable's presence counts, so setting it to 0 also turns debug on.
    options.debug = qEnvironmentVariableIsSet(debugVariable);
    return options;
}

// QSettings() finds its store through the organisation and application names of the running
// application, so these must be set before the first call.
Options Options::current() { return fromSettings(QSettings()); }

std::optional<QString> outputDirectory() { return Options::current().outputDirectory; }

std::optional<QStringList> onlyNames() { return Options::current().onlyNames; }

CommandLine::CommandLine(const QString& outputName, const QString& outputHelp, const QString& defaultThemes)
    : output_(outputName, outputHelp, QStringLiteral("folder")),
      only_(QStringLiteral("only"), QStringLiteral("Comma-separated view names to render; a name may end in *."),
            QStringLiteral("names")),
      themes_(QStringLiteral("themes"), QStringLiteral("Comma-separated themes to render besides light and dark."),
              QStringLiteral("ids"), defaultThemes) {}

void CommandLine::addTo(QCommandLineParser& parser) const { parser.addOptions({output_, only_, themes_}); }

Options CommandLine::options(const QCommandLineParser& parser) const {
    Options options = Options::current();
    if (parser.isSet(output_)) options.outputDirectory = parser.value(output_);
    if (parser.isSet(only_)) options.onlyNames = parseNameList(parser.value(only_));
    return options;
}

// Without the option on the command line, value gives the default themes passed to the
// constructor, so no isSet test is needed here.
QStringList CommandLine::themes(const QCommandLineParser& parser) const { return parseNameList(parser.value(themes_)); }

QStringList parseNameList(const QString& text) {
    QStringList names;
    for (const QString& piece : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        qsizetype start = 0;
        qsizetype end = piece.size();
        auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
        while (start < end && blank(piece[start])) ++start;
        while (end > start && blank(piece[end - 1])) --end;
        // "About , ,Up*" gives "About" and "Up*": the middle piece trims to nothing and is
        // dropped, while blanks inside a name stay.
        if (end > start) names << piece.mid(start, end - start);
    }
    return names;
}

bool shouldRender(const QString& name, const std::optional<QStringList>& only) {
    if (!only || only->isEmpty()) return true;
    QString reduced = name;
    // Entries name views, not files, so "UpdateWindow" selects both "UpdateWindow-light" and
    // "UpdateWindow-dark". A lone "*" leaves an empty prefix below and matches every name.
    if (reduced.endsWith(kLightSuffix)) reduced.chop(kLightSuffix.size());
    if (reduced.endsWith(kDarkSuffix)) reduced.chop(kDarkSuffix.size());
    for (const QString& entry : *only) {
        if (entry.endsWith(QLatin1Char('*')) ? reduced.startsWith(entry.chopped(1)) : reduced == entry) return true;
    }
    return false;
}

bool shouldRender(const QString& name) { return shouldRender(name, onlyNames()); }

bool isSafeViewName(const QString& name) {
    return !name.contains(QLatin1Char('/')) && !name.contains(QStringLiteral(".."));
}

bool render(const ViewFactory& view, const QString& file, ColorScheme scheme, const std::optional<QString>& title,
            int width, int height, double settle, const Options& options) {
    return renderWith(view, file, scheme, title, width, height, settle, options, std::nullopt);
}

void renderLightAndDark(const ViewFactory& view, const QString& name, const QString& folder,
                        const std::optional<QString>& title, int width, int height, const Options& options) {
    // The full name must be tested here: renderWith sees only the file's base name, from which a
    // folder part is already gone.
    if (!isSafeViewName(name)) return;
    const QDir directory(folder);
    render(view, directory.filePath(name + kLightSuffix + QStringLiteral(".png")), ColorScheme::light, title, width,
           height, settleSeconds, options);
    render(view, directory.filePath(name + kDarkSuffix + QStringLiteral(".png")), ColorScheme::dark, title, width,
           height, settleSeconds, options);
}

void renderThemed(const ViewFactory& view, const QString& name, const QString& themeID, const QString& folder,
                  const std::optional<QString>& title, int width, int height, const Options& options) {
    if (!isSafeViewName(name)) return;
    const PalvenorTheme theme = PalvenorTheme::theme(themeID);
    setCurrentTheme(theme);
    const ColorScheme scheme = theme.light() ? ColorScheme::light : ColorScheme::dark;
    renderWith(view, QDir(folder).filePath(name + QStringLiteral(".png")), scheme, title, width, height, settleSeconds,
               options, theme.id());
    // Goes back to the theme chosen in the store, not to whichever theme was current before the
    // call.
    setCurrentTheme(PalvenorTheme::theme(PalvenorThemeStore::shared().themeID()));
}

// quit only asks the event loop to end, so code after this call still runs until control returns
// to the loop.
void terminate() { QCoreApplication::quit(); }

} // namespace PalvenorSnapshot

} // namespace palvenor
