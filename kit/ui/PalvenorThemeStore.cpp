/*
 * Keeps one process-wide current theme behind a lock and drives it from the user's stored choice.
 * A setter on the store saves the new value, puts the resulting theme in force and then signals
 * the change. Dynamic colours made for a role hold no theme of their own: they read the current
 * one at every resolve, so they follow a switch without being rebuilt.
 */
#include "kit/ui/PalvenorThemeStore.hpp"

#include "kit/ui/KitEnvironment.hpp"

#include <QApplication>

#include <mutex>

namespace palvenor {

namespace {

std::mutex& currentThemeLock() {
    static std::mutex lock;
    return lock;
}

PalvenorTheme& currentThemeValue() {
    static PalvenorTheme theme = PalvenorTheme::system();
    return theme;
}

} // namespace

PalvenorTheme currentTheme() {
    std::lock_guard guard(currentThemeLock());
    return currentThemeValue();
}

void setCurrentTheme(const PalvenorTheme& theme) {
    std::lock_guard guard(currentThemeLock());
    currentThemeValue() = theme;
}

// A theme with a single palette overrides the mode: Paper has no dark side, so it gives light even
// when the mode is dark.
std::optional<ColorScheme> forcedColorScheme(const PalvenorTheme& theme, PalvenorAppearanceMode mode) {
    if (!theme.light()) return ColorScheme::dark;
    if (!theme.dark()) return ColorScheme::light;
    switch (mode) {
        case PalvenorAppearanceMode::system: return std::nullopt;
        case PalvenorAppearanceMode::light: return ColorScheme::light;
        case PalvenorAppearanceMode::dark: return ColorScheme::dark;
    }
    return std::nullopt;
}

PalvenorThemeStore::PalvenorThemeStore(std::shared_ptr<PalvenorDefaults> defaults, QObject* parent)
    : QObject(parent),
      defaults_(std::move(defaults)),
      themeID_(defaults_->value(themeKey, PalvenorTheme::defaultID).toString()),
      mode_(appearanceModeFromString(defaults_->value(appearanceKey).toString())
                .value_or(PalvenorAppearanceMode::system)) {
    // Role colours resolve against the stored theme from here on, but the Qt palette and the
    // application's appearance wait for apply().
    setCurrentTheme(theme());
}

PalvenorThemeStore& PalvenorThemeStore::shared() {
    static PalvenorThemeStore* store = new PalvenorThemeStore(PalvenorDefaults::shared());
    return *store;
}

void PalvenorThemeStore::setThemeID(const QString& themeID) {
    if (themeID == themeID_) return;
    // Set before apply(), which works out the theme from this field; the signal comes last so that
    // listeners find everything in force.
    themeID_ = themeID;
    defaults_->setValue(themeKey, themeID_);
    apply();
    emit themeIDChanged();
}

void PalvenorThemeStore::setMode(PalvenorAppearanceMode mode) {
    if (mode == mode_) return;
    mode_ = mode;
    defaults_->setValue(appearanceKey, rawValue(mode_));
    apply();
    emit modeChanged();
}

void PalvenorThemeStore::apply() {
    const PalvenorTheme resolved = theme();
    setCurrentTheme(resolved);
    // Without a QApplication there is no palette to set, so only the current theme has changed by
    // this point.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    const std::optional<ColorScheme> forced = forcedAppearance();
    KitEnvironment environment = systemEnvironment();
    if (forced) environment.colorScheme = *forced;
    environment.themeID = resolved.id();
    QApplication::setPalette(kitPalette(environment));
    setApplicationAppearance(forced);
}

PalvenorDynamicColor PalvenorDynamicColor::fixed(const QColor& color) {
    return {QString(), [color](ColorScheme) { return color; }};
}

PalvenorDynamicColor PalvenorDynamicColor::system(SystemColor role) {
    return {QString(), [role](ColorScheme drawnUnder) { return systemColor(role, drawnUnder == ColorScheme::dark); }};
}

PalvenorDynamicColor PalvenorDynamicColor::forToken(PalvenorThemeColor::Token token) {
    return {QStringLiteral("Palvenor.") + rawValue(token), [token](ColorScheme drawnUnder) {
                const bool dark = drawnUnder == ColorScheme::dark;
                return currentTheme().palette(dark).color(token, dark);
            }};
}

PalvenorDynamicColor PalvenorDynamicColor::forToken(PalvenorThemeColor::Token token, PalvenorDynamicColor fallback) {
    return {QString(), [token, fallback = std::move(fallback)](ColorScheme drawnUnder) {
                const bool dark = drawnUnder == ColorScheme::dark;
                // A copy is needed: currentTheme() returns a temporary, and a reference into its
                // palette would dangle after this statement.
                const PalvenorPalette palette = currentTheme().palette(dark);
                return palette.hasColor(token) ? palette.color(token, dark) : fallback.resolve(drawnUnder);
            }};
}

} // namespace palvenor
