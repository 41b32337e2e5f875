#pragma once

#include "kit/ui/PalvenorColor.hpp"

#include <QColor>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace palvenor {

struct KitEnvironment;

// The user's choice of appearance; the raw value is what is stored.
enum class PalvenorAppearanceMode { system, light, dark };

inline constexpr std::array<PalvenorAppearanceMode, 3> kAppearanceModes{
    PalvenorAppearanceMode::system, PalvenorAppearanceMode::light, PalvenorAppearanceMode::dark};

QString rawValue(PalvenorAppearanceMode mode);
QString title(PalvenorAppearanceMode mode);
std::optional<PalvenorAppearanceMode> appearanceModeFromString(const QString& text);

// A colour role of a theme, and the shape style that resolves it in a view's environment.
struct PalvenorThemeColor {
    enum class Token { background, sidebar, surface, elevated, text, textSecondary, textTertiary, separator, accent };

    static const std::array<Token, 9> kTokens;
    static const PalvenorThemeColor background, sidebar, surface, elevated, text, textSecondary, textTertiary,
        separator, accent;

    Token token;

    // The palette in force's colour of the role, else the role's system colour for the
    // environment's colour scheme.
    QColor resolve(const KitEnvironment& environment) const;
};

QString rawValue(PalvenorThemeColor::Token token);
std::optional<PalvenorThemeColor::Token> tokenFromString(const QString& text);

// The system colour a role takes where a palette leaves it empty.
SystemColor systemColorOf(PalvenorThemeColor::Token token);

struct PalvenorPalette {
    bool isDark = false;
    std::optional<std::uint32_t> background;
    std::optional<std::uint32_t> sidebar;
    std::optional<std::uint32_t> surface;
    std::optional<std::uint32_t> elevated;
    std::optional<std::uint32_t> text;
    std::optional<std::uint32_t> textSecondary;
    std::optional<std::uint32_t> textTertiary;
    std::optional<std::uint32_t> accent;
    double separatorOpacity = 0.1;

    // The field behind a role; the separator is drawn in the text colour.
    std::optional<std::uint32_t> value(PalvenorThemeColor::Token token) const;
    bool hasColor(PalvenorThemeColor::Token token) const;

    // The concrete colour of a role: the palette's own (the separator at its opacity), or the
    // role's system colour as it looks under the appearance drawn (dark or light).
    QColor color(PalvenorThemeColor::Token token, bool drawnDark) const;

    bool operator==(const PalvenorPalette&) const = default;
};

class PalvenorTheme {
public:
    static inline const QString defaultID = QStringLiteral("system");

    // Throws std::invalid_argument when both palettes are absent.
    PalvenorTheme(QString id, QString name, std::optional<PalvenorPalette> light, std::optional<PalvenorPalette> dark);

    static const std::vector<PalvenorTheme>& catalog();
    static const PalvenorTheme& system();
    // The built-in theme of that exact id, else the default theme.
    static PalvenorTheme theme(const QString& id);

    const QString& id() const { return id_; }
    const QString& name() const { return name_; }
    const std::optional<PalvenorPalette>& light() const { return light_; }
    const std::optional<PalvenorPalette>& dark() const { return dark_; }

    // The asked-for palette, else the other one.
    const PalvenorPalette& palette(bool dark) const;
    bool isFixedAppearance() const { return !light_ || !dark_; }

    bool operator==(const PalvenorTheme&) const = default;

private:
    QString id_;
    QString name_;
    std::optional<PalvenorPalette> light_;
    std::optional<PalvenorPalette> dark_;
};

} // namespace palvenor
