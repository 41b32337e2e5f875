/*
 * Follows snapshot rendering from the name filter and the settings through to PNG files on disk.
 * Factories passed to the renderer either set a flag, which shows whether a view was built at all,
 * or return a Probe, which shows the scheme and theme in force at paint time. Output goes to
 * temporary folders, so a check for a file, or for no file, sees only what that test produced. The
 * last test renders the real catalog and judges the images by sampled pixels.
 */
#include "kit/ui/PalvenorSnapshot.hpp"

#include "kit/ui/HazelmereCatalog.hpp"
#include "kit/ui/PalvenorThemeStore.hpp"

#include "KitTestSupport.hpp"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace palvenor {
namespace {

using Snapshot = PalvenorSnapshot::Options;

// A view that remembers the environment it was last drawn in.
class Probe : public QWidget {
public:
    // The pointer is not owned. The target must outlive the widget, because painting writes
    // through it.
    explicit Probe(KitEnvironment* seen) : seen_(seen) {}

protected:
    // Reading the environment while painting, not in the constructor, catches whatever was set on
    // the widget after the factory returned it.
    void paintEvent(QPaintEvent*) override { *seen_ = KitEnvironment::of(this); }

private:
    KitEnvironment* seen_;
};

TEST(PalvenorSnapshot, NameListsAndTheFilter) {
    // Spaces and tabs around an entry go, and entries left empty are dropped: the text splits into
    // " A ", "\tB* " and two empty pieces, which leaves A and B*.
    EXPECT_EQ(PalvenorSnapshot::parseNameList(" A ,\tB* ,,"), (QStringList{"A", "B*"}));
    EXPECT_EQ(PalvenorSnapshot::parseNameList(","), QStringList{});
    // A newline is not trimmed, so only the outer spaces of the last entry go and "x\n" stays. The
    // first entry is all blanks and disappears.
    EXPECT_EQ(PalvenorSnapshot::parseNameList(" \t, x\n "), (QStringList{"x\n"}));
    struct Case {
        const char* name;
        std::optional<QStringList> only;
        bool passes;
    };
    // No list and an empty list both let a name pass. The suffix rows fit removing a trailing
    // "-light" first and a trailing "-dark" second: X-dark-light shrinks to X, while X-light-dark
    // stops at X-light and so needs that entry. Case counts, and a star stands for any ending.
    const Case cases[] = {
        {"Anything", std::nullopt, true},
        {"Anything", QStringList{}, true},
        {"A-light", QStringList{"A", "B*"}, true},
        {"A-dark", QStringList{"A", "B*"}, true},
        {"Banner-dark", QStringList{"A", "B*"}, true},
        {"C-light", QStringList{"A", "B*"}, false},
        {"a", QStringList{"A"}, false},
        {"X-dark-light", QStringList{"X"}, true},
        {"X-light-dark", QStringList{"X"}, false},
        {"X-light-dark", QStringList{"X-light"}, true},
        {"Whatever", QStringList{"*"}, true},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(PalvenorSnapshot::shouldRender(row.name, row.only), row.passes) << row.name;
    }
}

TEST(PalvenorSnapshot, OptionsComeFromTheSettings) {
    QTemporaryDir folder;
    QSettings settings(folder.filePath("defaults.ini"), QSettings::IniFormat);
    EXPECT_FALSE(Snapshot::fromSettings(settings).outputDirectory);
    settings.setValue(PalvenorSnapshot::outputKey, "/tmp/shots");
    settings.setValue(PalvenorSnapshot::onlyKey, "Catalog, Settings*");
    settings.setValue(PalvenorSnapshot::activeKey, true);
    // An empty value is enough to switch debug on, so what counts is that the variable is set.
    qputenv(PalvenorSnapshot::debugVariable, "");
    const Snapshot options = Snapshot::fromSettings(settings);
    // The environment belongs to the whole process, so a variable left set would carry debug into
    // later tests. The last check below also shows that it is read on each call and not
    // remembered.
    qunsetenv(PalvenorSnapshot::debugVariable);
    EXPECT_EQ(options.outputDirectory, "/tmp/shots");
    EXPECT_EQ(options.onlyNames, (QStringList{"Catalog", "Settings*"}));
    EXPECT_TRUE(options.active);
    EXPECT_TRUE(options.debug);
    EXPECT_FALSE(Snapshot::fromSettings(settings).debug);
}

TEST(PalvenorSnapshot, ViewNamesNeverLeaveTheFolder) {
    // Two dots in a row are refused even in "x..y", which holds no separator. A single dot, as in
    // "Catalog.v2", is accepted.
    for (const char* name : {"../escape", "a/b", "..", "x..y"}) EXPECT_FALSE(PalvenorSnapshot::isSafeViewName(name));
    EXPECT_TRUE(PalvenorSnapshot::isSafeViewName("Catalog.v2"));
    QTemporaryDir folder;
    // This folder is not created here. A file written for "../escape" would land beside it,
    // directly in the temporary folder, so listing that folder catches both an escaped file and a
    // needlessly created "inner".
    const QString inner = folder.filePath("inner");
    bool built = false;
    PalvenorSnapshot::renderLightAndDark(
        [&] {
            built = true;
            return new QWidget();
        },
        "../escape", inner, std::nullopt, 50, 50, Snapshot());
    PalvenorSnapshot::renderThemed(
        [&] {
            built = true;
            return new QWidget();
        },
        "a/b", "nord", inner, std::nullopt, 50, 50, Snapshot());
    // The names are refused before the factory runs, so a bad name costs no widget.
    EXPECT_FALSE(built);
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST(PalvenorSnapshot, FilteredOutNamesRenderNothing) {
    QTemporaryDir folder;
    Snapshot options;
    options.onlyNames = QStringList{"Other"};
    bool built = false;
    // The filter works on the file name without its extension: "View-light" does not match
    // "Other", so render returns false before it calls the factory.
    EXPECT_FALSE(PalvenorSnapshot::render(
        [&] {
            built = true;
            return new QWidget();
        },
        folder.filePath("View-light.png"), ColorScheme::light, std::nullopt, 50, 50, 0.6, options));
    EXPECT_FALSE(built);
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("View-light.png")));
}

TEST(PalvenorSnapshot, RenderCreatesMissingFoldersAndReportsWithTheDebugLine) {
    QTemporaryDir folder;
    // Neither "a" nor "a/b" exists yet, so the save can succeed only if both levels are made
    // first.
    const QString file = folder.filePath("a/b/View-dark.png");
    Snapshot options;
    options.debug = true;
    KitEnvironment seen;
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(PalvenorSnapshot::render([&] { return new Probe(&seen); }, file, ColorScheme::dark, QString("Title"),
                                         64, 48, 0.6, options));
    const std::string line = ::testing::internal::GetCapturedStderr();
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // test for a prefix.
    EXPECT_EQ(line.rfind("snapshot View-dark.png: active=", 0), 0u) << line;
    EXPECT_NE(line.find(" windowserver=true\n"), std::string::npos) << line;
    // The image holds one pixel for each unit asked for. An unreadable file would give an empty
    // image of size 0 by 0 and fail here too.
    EXPECT_EQ(QImage(file).size(), QSize(64, 48));
    EXPECT_EQ(seen.colorScheme, ColorScheme::dark);
}

TEST(PalvenorSnapshot, ThemedRenderingPicksTheSchemeAndRestoresTheTheme) {
    QTemporaryDir folder;
    struct Case {
        const char* theme;
        const char* expectedID;
        ColorScheme scheme;
    };
    // A theme with one palette dictates the scheme: nord is drawn dark and paper light. Graphite
    // has both and gets light. The unknown "nope" reaches the view as "system", so the environment
    // carries the resolved id and not the one asked for, though the file keeps the name it was
    // given.
    for (const Case& row : {Case{"nord", "nord", ColorScheme::dark}, Case{"graphite", "graphite", ColorScheme::light},
                            Case{"paper", "paper", ColorScheme::light}, Case{"nope", "system", ColorScheme::light}}) {
        KitEnvironment seen;
        PalvenorSnapshot::renderThemed([&] { return new Probe(&seen); }, QString("View-") + row.theme, row.theme,
                                       folder.path(), std::nullopt, 40, 30, Snapshot());
        EXPECT_TRUE(QFileInfo::exists(folder.filePath(QString("View-%1.png").arg(row.theme))));
        EXPECT_EQ(seen.themeID, row.expectedID);
        EXPECT_EQ(seen.colorScheme, row.scheme) << row.theme;
        // Rendering may switch the process-wide theme while it draws, but must put back the shared
        // store's theme, or whatever is drawn next would use the wrong colours.
        EXPECT_EQ(currentTheme().id(), PalvenorTheme::theme(PalvenorThemeStore::shared().themeID()).id());
    }
}

// Averages HSL lightness, 0 to 255, over every seventh pixel in both directions. For 720 by 1100
// that makes 103 columns and 158 rows, the same counts the divisor gives.
double meanLightness(const QImage& image) {
    double total = 0;
    for (int y = 0; y < image.height(); y += 7) {
        for (int x = 0; x < image.width(); x += 7) total += image.pixelColor(x, y).lightness();
    }
    return total / ((image.height() / 7 + 1) * (image.width() / 7 + 1));
}

// What the developer command renders, checked in CI: every file there, at its size, not blank.
TEST(PalvenorSnapshot, CatalogRendersInLightDarkAndThemes) {
    QTemporaryDir folder;
    const auto catalog = [] { return new HazelmereCatalog(); };
    PalvenorSnapshot::renderLightAndDark(catalog, "HazelmereCatalog", folder.path(), std::nullopt, 720, 1100,
                                         Snapshot());
    // One dark-only and one light-only theme, so these two files can be compared in the same way
    // as the plain dark and light pair.
    for (const char* theme : {"nord", "paper"}) {
        PalvenorSnapshot::renderThemed(catalog, QString("HazelmereCatalog-") + theme, theme, folder.path(),
                                       std::nullopt, 720, 1100, Snapshot());
    }
    std::map<QString, double> lightness;
    for (const char* suffix : {"light", "dark", "nord", "paper"}) {
        const QImage image(folder.filePath(QString("HazelmereCatalog-%1.png").arg(suffix)));
        // Stops the test at once, since the pixel reads below need a loaded image.
        ASSERT_FALSE(image.isNull()) << suffix;
        EXPECT_EQ(image.size(), QSize(720, 1100));
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 3) {
            for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
        }
        // A blank image would give a single colour. The sample takes 240 by 367 pixels, so the
        // limit asks for real variety without fixing exact contents.
        EXPECT_GT(colours.size(), 100) << suffix;
        lightness[suffix] = meanLightness(image);
    }
    // A gap of 100 on the 255 scale is far more than small layout changes cause, but disappears if
    // both files were drawn in one scheme.
    EXPECT_GT(lightness["light"], lightness["dark"] + 100);
    EXPECT_GT(lightness["paper"], lightness["nord"] + 100);
}

} // namespace
} // namespace palvenor
