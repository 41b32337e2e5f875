/*
 * Supplies the built-in themes and turns a colour role into a concrete colour. A theme looked up
 * by id yields a light or dark palette, and the palette answers with its own value for the role
 * or, where that is empty, with a system colour. Parsing a stored string searches the output of
 * rawValue, so the two directions cannot drift apart. The catalog is built once, on first use, and
 * not changed afterwards.
 */
#include "kit/ui/PalvenorTheme.hpp"

#include <stdexcept>
#include <utility>

namespace palvenor {

using Token = PalvenorThemeColor::Token;

QString rawValue(PalvenorAppearanceMode mode) {
    switch (mode) {
        case PalvenorAppearanceMode::system: return QStringLiteral("system");
        case PalvenorAppearanceMode::light: return QStringLiteral("light");
        case PalvenorAppearanceMode::dark: return QStringLiteral("dark");
    }
    return {};
}

QString title(PalvenorAppearanceMode mode) {
    switch (mode) {
        case PalvenorAppearanceMode::system: return QStringLiteral("System");
        case PalvenorAppearanceMode::light: return QStringLiteral("Light");
        case PalvenorAppearanceMode::dark: return QStringLiteral("Dark");
    }
    return {};
}

// Matches exactly, including case: "Dark" gives no value, and the caller picks the default.
std::optional<PalvenorAppearanceMode> appearanceModeFromString(const QString& text) {
    for (PalvenorAppearanceMode mode : kAppearanceModes) {
        if (rawValue(mode) == text) return mode;
    }
    return std::nullopt;
}

// Lists the roles in the order of the enum. tokenFromString searches only this list, so a role
// left out of it could not be read back from its name.
const std::array<Token, 9> PalvenorThemeColor::kTokens{Token::background,   Token::sidebar,   Token::surface,
                                                       Token::elevated,     Token::text,      Token::textSecondary,
                                                       Token::textTertiary, Token::separator, Token::accent};

const PalvenorThemeColor PalvenorThemeColor::background{Token::background};
const PalvenorThemeColor PalvenorThemeColor::sidebar{Token::sidebar};
const PalvenorThemeColor PalvenorThemeColor::surface{Token::surface};
const PalvenorThemeColor PalvenorThemeColor::elevated{Token::elevated};
const PalvenorThemeColor PalvenorThemeColor::text{Token::text};
const PalvenorThemeColor PalvenorThemeColor::textSecondary{Token::textSecondary};
const PalvenorThemeColor PalvenorThemeColor::textTertiary{Token::textTertiary};
const PalvenorThemeColor PalvenorThemeColor::separator{Token::separator};
const PalvenorThemeColor PalvenorThemeColor::accent{Token::accent};

// Uses the enum value as an index, so the names must stay in the order in which Token declares its
// roles; textSecondary is value 5 and picks the sixth name.
QString rawValue(Token token) {
    static const std::array<QString, 9> names{
        QStringLiteral("background"),   QStringLiteral("sidebar"),   QStringLiteral("surface"),
        QStringLiteral("elevated"),     QStringLiteral("text"),      QStringLiteral("textSecondary"),
        QStringLiteral("textTertiary"), QStringLiteral("separator"), QStringLiteral("accent")};
    return names[std::size_t(token)];
}

std::optional<Token> tokenFromString(const QString& text) {
    for (Token token : PalvenorThemeColor::kTokens) {
        if (rawValue(token) == text) return token;
    }
    return std::nullopt;
}

SystemColor systemColorOf(Token token) {
    switch (token) {
        case Token::background: return SystemColor::windowBackground;
        case Token::sidebar: return SystemColor::underPageBackground;
        case Token::surface: return SystemColor::controlBackground;
        case Token::elevated: return SystemColor::textBackground;
        case Token::text: return SystemColor::label;
        case Token::textSecondary: return SystemColor::secondaryLabel;
        case Token::textTertiary: return SystemColor::tertiaryLabel;
        case Token::separator: return SystemColor::separator;
        case Token::accent: return SystemColor::controlAccent;
    }
    return SystemColor::label;
}

std::optional<std::uint32_t> PalvenorPalette::value(Token token) const {
    switch (token) {
        case Token::background: return background;
        case Token::sidebar: return sidebar;
        case Token::surface: return surface;
        case Token::elevated: return elevated;
        // The separator shares the text value, so a palette without a text colour has no separator
        // of its own either, and hasColor says no for both.
        case Token::text:
        case Token::separator: return text;
        case Token::textSecondary: return textSecondary;
        case Token::textTertiary: return textTertiary;
        case Token::accent: return accent;
    }
    return std::nullopt;
}

bool PalvenorPalette::hasColor(Token token) const { return value(token).has_value(); }

// A palette value wins, and drawnDark then plays no part; it only chooses the look of the system
// colour. For the Paper theme's light palette the separator is 0x2B2722 at opacity 0.11, while
// text is the same value at 1.0.
QColor PalvenorPalette::color(Token token, bool drawnDark) const {
    if (auto hex = value(token)) {
        return colorFromHex(*hex, token == Token::separator ? separatorOpacity : 1.0);
    }
    return systemColor(systemColorOf(token), drawnDark);
}

PalvenorTheme::PalvenorTheme(QString id, QString name, std::optional<PalvenorPalette> light,
                             std::optional<PalvenorPalette> dark)
    : id_(std::move(id)), name_(std::move(name)), light_(std::move(light)), dark_(std::move(dark)) {
    // palette() dereferences the other side without a check, so at least one palette has to be
    // there from construction on.
    if (!light_ && !dark_) throw std::invalid_argument("a theme needs a light or a dark palette");
}

// Falls back to the only palette a theme has: Midnight asked for light returns its dark one, and
// the caller can tell from isDark. The reference points into this theme and lives no longer than
// it.
const PalvenorPalette& PalvenorTheme::palette(bool dark) const {
    if (dark) return dark_ ? *dark_ : *light_;
    return light_ ? *light_ : *dark_;
}

namespace {

// isDark, background, sidebar, surface, elevated, text, textSecondary, textTertiary, accent, separatorOpacity
PalvenorPalette palette(bool isDark, std::uint32_t background, std::uint32_t sidebar, std::uint32_t surface,
                        std::uint32_t elevated, std::uint32_t text, std::uint32_t textSecondary,
                        std::uint32_t textTertiary, std::uint32_t accent, double separatorOpacity) {
    // Fills the struct by position, so this list must follow the order of the fields in
    // PalvenorPalette; the colours share one type, so a swapped pair would still compile.
    return {isDark, background,    sidebar,      surface, elevated,
            text,   textSecondary, textTertiary, accent,  separatorOpacity};
}

std::vector<PalvenorTheme> builtInThemes() {
    // These two leave their colours empty, so every role of the default theme comes from the
    // system colours; having both sides also keeps it from being a fixed-appearance theme.
    PalvenorPalette systemLight;
    PalvenorPalette systemDark;
    systemDark.isDark = true;
    return {
        PalvenorTheme(QStringLiteral("system"), QStringLiteral("Default"), systemLight, systemDark),
        PalvenorTheme(
            QStringLiteral("graphite"), QStringLiteral("Graphite"),
            palette(false, 0xF5F5F6, 0xECECEE, 0xFFFFFF, 0xFFFFFF, 0x1D1D1F, 0x5F5F66, 0x8A8A92, 0x5B5B66, 0.1),
            palette(true, 0x1A1A1C, 0x202023, 0x26262A, 0x2E2E33, 0xECECEE, 0xA2A2AA, 0x74747C, 0xA8A8B3, 0.1)),
        PalvenorTheme(
            QStringLiteral("rose-pine"), QString::fromUtf8("Ros\u00e9 Pine"),
            palette(false, 0xFAF4ED, 0xF2E9E1, 0xFFFAF3, 0xFFFFFF, 0x464261, 0x6E6A86, 0x8F8AA3, 0x907AA9, 0.11),
            palette(true, 0x232136, 0x1F1D30, 0x2A273F, 0x393552, 0xE0DEF4, 0xB1ADCA, 0x8682A0, 0xC4A7E7, 0.1)),
        PalvenorTheme(
            QStringLiteral("paper"), QStringLiteral("Paper"),
            palette(false, 0xFBF8F1, 0xF3EEE2, 0xFFFDF8, 0xFFFFFF, 0x2B2722, 0x6B645A, 0x968E82, 0xB4572E, 0.11),
            std::nullopt),
        PalvenorTheme(
            QStringLiteral("solarized-light"), QStringLiteral("Solarized Light"),
            palette(false, 0xFDF6E3, 0xEEE8D5, 0xFFFBEF, 0xFFFDF5, 0x073642, 0x566C73, 0x7D8B8C, 0x268BD2, 0.12),
            std::nullopt),
        PalvenorTheme(
            QStringLiteral("midnight"), QStringLiteral("Midnight"), std::nullopt,
            palette(true, 0x0B0E14, 0x0F131B, 0x141924, 0x1A2030, 0xE2E8F4, 0x9AA5BA, 0x6B768C, 0x7AA2FF, 0.1)),
        PalvenorTheme(
            QStringLiteral("nord"), QStringLiteral("Nord"), std::nullopt,
            palette(true, 0x2E3440, 0x292E39, 0x343B49, 0x3B4252, 0xECEFF4, 0xB4BCCB, 0x8590A6, 0x88C0D0, 0.1)),
        PalvenorTheme(
            QStringLiteral("solarized-dark"), QStringLiteral("Solarized Dark"), std::nullopt,
            palette(true, 0x002B36, 0x00252F, 0x073642, 0x0B3F4C, 0xEEE8D5, 0xA3B1B2, 0x7A8D90, 0x2AA198, 0.12)),
    };
}

} // namespace

const std::vector<PalvenorTheme>& PalvenorTheme::catalog() {
    static const std::vector<PalvenorTheme> themes = builtInThemes();
    return themes;
}

// Takes the first entry, so the theme whose id is defaultID must stay at the front of
// builtInThemes.
const PalvenorTheme& PalvenorTheme::system() { return catalog().front(); }

// Returns a copy. An id that matches nothing is not an error, so compare the id of the result to
// learn whether the request was met.
PalvenorTheme PalvenorTheme::theme(const QString& id) {
    for (const PalvenorTheme& candidate : catalog()) {
        if (candidate.id() == id) return candidate;
    }
    return system();
}

} // namespace palvenor
