#pragma once

#include <QFont>
#include <QString>
#include <QTextBlockFormat>

#include <array>
#include <cstddef>
#include <optional>

class QWidget;

namespace palvenor {

enum class PalvenorFontWeight { regular = 400, medium = 500, semibold = 600, bold = 700 };
inline constexpr std::array<PalvenorFontWeight, 4> kFontWeights{PalvenorFontWeight::regular, PalvenorFontWeight::medium,
                                                                PalvenorFontWeight::semibold, PalvenorFontWeight::bold};

std::optional<PalvenorFontWeight> fontWeightFromRaw(int raw);
QFont::Weight qtFontWeight(PalvenorFontWeight weight);

enum class PalvenorFontDesign { standard, rounded, monospaced };
inline constexpr std::array<PalvenorFontDesign, 3> kFontDesigns{
    PalvenorFontDesign::standard, PalvenorFontDesign::rounded, PalvenorFontDesign::monospaced};

QString rawValue(PalvenorFontDesign design);
std::optional<PalvenorFontDesign> fontDesignFromString(const QString& text);

// The kit's font: Inter for the standard and rounded designs (there is no rounded face),
// DejaVu Sans Mono for the monospaced one, and with tabular digits a family of Inter's
// tabular figures in front. Sizes are in logical pixels, which the kit calls points.
QFont kitFont(double size, PalvenorFontWeight weight, PalvenorFontDesign design = PalvenorFontDesign::standard,
              bool tabularDigits = false);

struct PalvenorTypeSpec {
    static constexpr double estimatedNaturalLineHeightRatio = 1.2;

    double size = 0;
    PalvenorFontWeight weight = PalvenorFontWeight::regular;
    PalvenorFontDesign design = PalvenorFontDesign::standard;
    double lineHeight = 0;
    double tracking = 0;
    bool tabularDigits = false;

    // The font at size × scale; tracking and line height reach text only through
    // palvenorType() or attributes().
    QFont font(double scale = 1) const;
    // Leading + ascent + descent of the font, rounded up to a whole point.
    double naturalLineHeight(double scale = 1) const;
    QTextBlockFormat paragraphStyle(double scale = 1) const;

    struct Attributes {
        QFont font;
        double kern = 0;
        QTextBlockFormat paragraph;
    };
    Attributes attributes(double scale = 1) const;

    // The space to add between lines so that baselines are lineHeight apart; never negative.
    double lineSpacing(std::optional<double> naturalLineHeight, double scale = 1) const;

    PalvenorTypeSpec scaled(double factor) const;
    PalvenorTypeSpec withWeight(PalvenorFontWeight value) const;
    PalvenorTypeSpec withDesign(PalvenorFontDesign value) const;
    PalvenorTypeSpec tabular(bool value) const;

    double lineHeightRatio() const { return lineHeight / size; }
    double trackingEm() const { return tracking / size; }

    bool operator==(const PalvenorTypeSpec&) const = default;
};

std::size_t qHash(const PalvenorTypeSpec& spec, std::size_t seed = 0);

namespace PalvenorType {

enum class Style {
    display,
    largeTitle,
    title,
    title2,
    title3,
    headline,
    body,
    reading,
    callout,
    subheadline,
    sectionLabel,
    footnote,
    caption,
    mono,
    monoSmall,
    numeral,
};
inline constexpr std::size_t kStyleCount = 16;

QString rawValue(Style style);
std::optional<Style> styleFromString(const QString& text);
PalvenorTypeSpec spec(Style style);
// The ramp style closest to a size used before the ramp existed.
Style nearestStyle(double legacySize, bool emphasised);

inline constexpr double minimumSize = 10;

extern const PalvenorTypeSpec display, largeTitle, title, title2, title3, headline, body, reading, callout, subheadline,
    sectionLabel, footnote, caption, mono, monoSmall, numeral;

} // namespace PalvenorType

QFont palvenorFont(PalvenorType::Style style, double scale = 1);

// Gives a widget the font and tracking of a style (tabular digits added when asked).
void palvenorType(QWidget* widget, PalvenorType::Style style, bool tabular = false, double scale = 1);
void palvenorType(QWidget* widget, const PalvenorTypeSpec& spec, double scale = 1);
void palvenorTabularDigits(QWidget* widget);

} // namespace palvenor
