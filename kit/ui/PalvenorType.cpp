/*
 * Defines the type ramp and turns a style into a QFont. spec() gathers one column of the parallel
 * tables into a PalvenorTypeSpec, whose methods derive fonts, spacing and adjusted copies from it;
 * kitFont is where those fonts are built and the bundled ones get registered. Sizes are logical
 * pixels, converted to points through the primary screen's DPI. The optional scale multiplies
 * size, line height and tracking at the time of use, while scaled() returns a new spec with the
 * factor worked in.
 */
#include "kit/ui/PalvenorType.hpp"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHashFunctions>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace palvenor {

namespace {

const QString kStandardFamily = QStringLiteral("Inter");
const QString kMonospacedFamily = QStringLiteral("DejaVu Sans Mono");
const QString kTabularDigitsFamily = QStringLiteral("Palvenor Tabular Digits");

// The bundled fonts can only be registered once a GUI application exists.
void registerBundledFonts() {
    static bool registered = false;
    // Returns without setting the flag when there is no GUI application yet, so a later call tries
    // again. Once the flag is set, a file that fails to load is reported but not retried.
    if (registered || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    registered = true;
    for (const char* weight : {"Regular", "Medium", "SemiBold", "Bold"}) {
        const QString path = QStringLiteral(":/palvenor/fonts/PalvenorTabularDigits-%1.otf").arg(weight);
        if (QFontDatabase::addApplicationFont(path) < 0) qWarning("palvenor: could not load %s", qPrintable(path));
    }
}

double logicalDpi() {
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    QScreen* screen = application ? QGuiApplication::primaryScreen() : nullptr;
    // 96 stands in when there is no application or screen, which makes one logical pixel 0.75
    // point.
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

// The ramp, one row per style in case order.
constexpr std::array<double, PalvenorType::kStyleCount> kSizes{32, 26, 20, 17, 15, 13, 13, 14,
                                                               12, 11, 11, 10, 10, 12, 11, 22};
// Indexed by the style's enum value, like the other tables here, so a new style needs an entry at
// the same position in each. Body, at index 6, has size 13 and line height 18.
constexpr std::array<double, PalvenorType::kStyleCount> kLineHeights{38, 32, 25, 22, 20, 18, 18, 21,
                                                                     16, 14, 14, 13, 13, 17, 15, 26};
constexpr std::array<double, PalvenorType::kStyleCount> kTrackings{-0.6, -0.4, -0.25, -0.1, 0, 0, 0, 0,
                                                                   0,    0,    0,     0,    0, 0, 0, -0.2};
// Steps above 400 in hundreds: display's 3 becomes 700 and caption's 1 becomes 500.
constexpr std::array<unsigned char, PalvenorType::kStyleCount> kWeights{3, 2, 2, 2, 2, 2, 0, 0, 0, 0, 2, 0, 1, 0, 0, 2};
// Cast straight to PalvenorFontDesign by spec(), so the numbers depend on that enum's values.
constexpr std::array<unsigned char, PalvenorType::kStyleCount> kDesigns{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 0};
constexpr std::array<unsigned char, PalvenorType::kStyleCount> kTabular{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};

const std::array<QString, PalvenorType::kStyleCount>& styleNames() {
    static const std::array<QString, PalvenorType::kStyleCount> names{
        QStringLiteral("display"),     QStringLiteral("largeTitle"),   QStringLiteral("title"),
        QStringLiteral("title2"),      QStringLiteral("title3"),       QStringLiteral("headline"),
        QStringLiteral("body"),        QStringLiteral("reading"),      QStringLiteral("callout"),
        QStringLiteral("subheadline"), QStringLiteral("sectionLabel"), QStringLiteral("footnote"),
        QStringLiteral("caption"),     QStringLiteral("mono"),         QStringLiteral("monoSmall"),
        QStringLiteral("numeral")};
    return names;
}

} // namespace

std::optional<PalvenorFontWeight> fontWeightFromRaw(int raw) {
    for (PalvenorFontWeight weight : kFontWeights) {
        if (int(weight) == raw) return weight;
    }
    return std::nullopt;
}

QFont::Weight qtFontWeight(PalvenorFontWeight weight) {
    switch (weight) {
        case PalvenorFontWeight::regular: return QFont::Normal;
        case PalvenorFontWeight::medium: return QFont::Medium;
        case PalvenorFontWeight::semibold: return QFont::DemiBold;
        case PalvenorFontWeight::bold: return QFont::Bold;
    }
    return QFont::Normal;
}

QString rawValue(PalvenorFontDesign design) {
    switch (design) {
        case PalvenorFontDesign::standard: return QStringLiteral("standard");
        case PalvenorFontDesign::rounded: return QStringLiteral("rounded");
        case PalvenorFontDesign::monospaced: return QStringLiteral("monospaced");
    }
    return {};
}

std::optional<PalvenorFontDesign> fontDesignFromString(const QString& text) {
    for (PalvenorFontDesign design : kFontDesigns) {
        if (rawValue(design) == text) return design;
    }
    return std::nullopt;
}

QFont kitFont(double size, PalvenorFontWeight weight, PalvenorFontDesign design, bool tabularDigits) {
    registerBundledFonts();
    const bool monospaced = design == PalvenorFontDesign::monospaced;
    QStringList families{monospaced ? kMonospacedFamily : kStandardFamily};
    // Qt takes each glyph from the first listed family that has it, so the digits family goes in
    // front. Monospaced text is left as it is, its digits being equally wide already.
    if (tabularDigits && !monospaced) families.prepend(kTabularDigitsFamily);
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(monospaced ? QFont::Monospace : QFont::SansSerif);
    font.setWeight(qtFontWeight(weight));
    // A size of 13 at 96 DPI becomes 9.75 points, which Qt turns back into 13 logical pixels on
    // that screen.
    font.setPointSizeF(size * 72.0 / logicalDpi());
    return font;
}

QFont PalvenorTypeSpec::font(double scale) const { return kitFont(size * scale, weight, design, tabularDigits); }

double PalvenorTypeSpec::naturalLineHeight(double scale) const {
    const QFontMetricsF metrics(font(scale));
    return std::ceil(metrics.leading() + metrics.ascent() + metrics.descent());
}

QTextBlockFormat PalvenorTypeSpec::paragraphStyle(double scale) const {
    QTextBlockFormat format;
    format.setLineHeight(lineHeight * scale, QTextBlockFormat::FixedHeight);
    return format;
}

PalvenorTypeSpec::Attributes PalvenorTypeSpec::attributes(double scale) const {
    return {font(scale), tracking * scale, paragraphStyle(scale)};
}

// Gives the extra space to add between lines to reach the line height. A natural height passed in
// must already be scaled, since only the estimate is multiplied here. Body at scale 1 with a
// natural height of 16 yields 2; a natural height above 18 yields 0 rather than a negative gap.
double PalvenorTypeSpec::lineSpacing(std::optional<double> naturalLineHeight, double scale) const {
    const double natural = naturalLineHeight.value_or(size * scale * estimatedNaturalLineHeightRatio);
    const double spacing = lineHeight * scale - natural;
    return spacing > 0 ? spacing : 0;
}

PalvenorTypeSpec PalvenorTypeSpec::scaled(double factor) const {
    // The negated test also catches NaN, so zero, negative and NaN factors return the spec
    // unchanged.
    if (!(factor > 0) || factor == 1) return *this;
    PalvenorTypeSpec copy = *this;
    copy.size = size * factor;
    copy.tracking = tracking * factor;
    // Rounds to the nearest half pixel: 18 at factor 1.15 is 20.7 and becomes 20.5.
    copy.lineHeight = std::round(2 * factor * lineHeight) / 2;
    return copy;
}

PalvenorTypeSpec PalvenorTypeSpec::withWeight(PalvenorFontWeight value) const {
    PalvenorTypeSpec copy = *this;
    copy.weight = value;
    return copy;
}

PalvenorTypeSpec PalvenorTypeSpec::withDesign(PalvenorFontDesign value) const {
    PalvenorTypeSpec copy = *this;
    copy.design = value;
    return copy;
}

PalvenorTypeSpec PalvenorTypeSpec::tabular(bool value) const {
    PalvenorTypeSpec copy = *this;
    copy.tabularDigits = value;
    return copy;
}

// Anything hashed here must also count in equality, or equal specs could land in different
// buckets.
std::size_t qHash(const PalvenorTypeSpec& spec, std::size_t seed) {
    return qHashMulti(seed, spec.size, int(spec.weight), rawValue(spec.design), spec.lineHeight, spec.tracking,
                      spec.tabularDigits);
}

namespace PalvenorType {

QString rawValue(Style style) { return styleNames()[std::size_t(style)]; }

std::optional<Style> styleFromString(const QString& text) {
    const auto& names = styleNames();
    for (std::size_t index = 0; index < names.size(); ++index) {
        if (names[index] == text) return Style(index);
    }
    return std::nullopt;
}

// The style must be one of the declared ones, because its value indexes the tables unchecked.
PalvenorTypeSpec spec(Style style) {
    const auto index = std::size_t(style);
    return {kSizes[index],
            PalvenorFontWeight(400 + 100 * kWeights[index]),
            PalvenorFontDesign(kDesigns[index]),
            kLineHeights[index],
            kTrackings[index],
            kTabular[index] != 0};
}

// Maps a free size to the ramp by the first upper bound above it, so the rows must ascend. Bounds
// are exclusive: plain 13.5 gives body, 13.75 gives reading, and 29 or more falls through to
// display.
Style nearestStyle(double legacySize, bool emphasised) {
    struct Bound {
        double below;
        Style emphasised;
        Style plain;
    };
    static constexpr Bound bounds[] = {
        {10.75, Style::caption, Style::footnote},   {11.75, Style::sectionLabel, Style::subheadline},
        {12.75, Style::callout, Style::callout},    {13.75, Style::headline, Style::body},
        {14.75, Style::headline, Style::reading},   {16.5, Style::title3, Style::title3},
        {18.5, Style::title2, Style::title2},       {23.5, Style::title, Style::title},
        {29, Style::largeTitle, Style::largeTitle},
    };
    for (const Bound& bound : bounds) {
        if (legacySize < bound.below) return emphasised ? bound.emphasised : bound.plain;
    }
    return Style::display;
}

// Filled during static initialisation; an initialiser in another source file may run earlier and
// should call spec(), which reads only constant tables.
const PalvenorTypeSpec display = spec(Style::display);
const PalvenorTypeSpec largeTitle = spec(Style::largeTitle);
const PalvenorTypeSpec title = spec(Style::title);
const PalvenorTypeSpec title2 = spec(Style::title2);
const PalvenorTypeSpec title3 = spec(Style::title3);
const PalvenorTypeSpec headline = spec(Style::headline);
const PalvenorTypeSpec body = spec(Style::body);
const PalvenorTypeSpec reading = spec(Style::reading);
const PalvenorTypeSpec callout = spec(Style::callout);
const PalvenorTypeSpec subheadline = spec(Style::subheadline);
const PalvenorTypeSpec sectionLabel = spec(Style::sectionLabel);
const PalvenorTypeSpec footnote = spec(Style::footnote);
const PalvenorTypeSpec caption = spec(Style::caption);
const PalvenorTypeSpec mono = spec(Style::mono);
const PalvenorTypeSpec monoSmall = spec(Style::monoSmall);
const PalvenorTypeSpec numeral = spec(Style::numeral);

} // namespace PalvenorType

QFont palvenorFont(PalvenorType::Style style, double scale) { return PalvenorType::spec(style).font(scale); }

void palvenorType(QWidget* widget, PalvenorType::Style style, bool tabular, double scale) {
    PalvenorTypeSpec spec = PalvenorType::spec(style);
    // Only ever switches the digits on: passing false leaves numeral's own tabular digits in
    // place.
    if (tabular) spec.tabularDigits = true;
    palvenorType(widget, spec, scale);
}

void palvenorType(QWidget* widget, const PalvenorTypeSpec& spec, double scale) {
    QFont font = spec.font(scale);
    // Tracking is added here because spec.font() leaves it out; a font taken from palvenorFont has
    // none.
    font.setLetterSpacing(QFont::AbsoluteSpacing, spec.tracking * scale);
    widget->setFont(font);
}

void palvenorTabularDigits(QWidget* widget) {
    QFont font = widget->font();
    QStringList families = font.families();
    // The check keeps repeated calls from stacking the family up.
    if (!families.contains(kTabularDigitsFamily)) families.prepend(kTabularDigitsFamily);
    font.setFamilies(families);
    // Registered before the font is set, so the family can be found when the widget lays out its
    // text.
    registerBundledFonts();
    widget->setFont(font);
}

} // namespace palvenor
