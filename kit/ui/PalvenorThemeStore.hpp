#pragma once

#include "kit/defaults/PalvenorDefaults.hpp"
#include "kit/ui/PalvenorColor.hpp"
#include "kit/ui/PalvenorTheme.hpp"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace palvenor {

// The scheme a theme holds its windows to: its only palette's, else the mode's (none for
// "system", which follows the platform).
std::optional<ColorScheme> forcedColorScheme(const PalvenorTheme& theme, PalvenorAppearanceMode mode);

// Keeps the user's theme and appearance mode in the settings and applies them to the whole
// application. Used on the GUI thread.
class PalvenorThemeStore : public QObject {
    Q_OBJECT

public:
    static inline const QString themeKey = QStringLiteral("palvenor.theme");
    static inline const QString appearanceKey = QStringLiteral("palvenor.appearance");
    // Whether the host application themes its windows; read by palvenorThemedIfAdopted.
    static inline std::atomic<bool> adoptedByApp = true;

    // Reads the stored choice; neither writes it back nor applies it.
    explicit PalvenorThemeStore(std::shared_ptr<PalvenorDefaults> defaults, QObject* parent = nullptr);

    // The application's one store, over the kit's settings (PalvenorDefaults::shared).
    static PalvenorThemeStore& shared();

    QString themeID() const { return themeID_; }
    PalvenorAppearanceMode mode() const { return mode_; }
    // An assignment of a new value is written, then applied; an equal value changes nothing.
    void setThemeID(const QString& themeID);
    void setMode(PalvenorAppearanceMode mode);

    PalvenorTheme theme() const { return PalvenorTheme::theme(themeID_); }
    std::optional<ColorScheme> forcedAppearance() const { return forcedColorScheme(theme(), mode_); }

    // Puts the stored theme in force for the application: the current theme, the appearance
    // the application is held to, the Qt palette, and a redraw of every window.
    void apply();

Q_SIGNALS:
    void themeIDChanged();
    void modeChanged();

private:
    std::shared_ptr<PalvenorDefaults> defaults_;
    QString themeID_;
    PalvenorAppearanceMode mode_;
};

// The process-wide theme in force for colours resolved outside any view. Every read copies it
// and every write replaces it under one lock, which is never held for anything else.
PalvenorTheme currentTheme();
void setCurrentTheme(const PalvenorTheme& theme);

// A colour whose value depends on the appearance it is drawn under.
class PalvenorDynamicColor {
public:
    using Provider = std::function<QColor(ColorScheme drawnUnder)>;

    PalvenorDynamicColor(QString name, Provider provider) : name_(std::move(name)), provider_(std::move(provider)) {}

    static PalvenorDynamicColor fixed(const QColor& color);
    static PalvenorDynamicColor system(SystemColor role);
    // Named "Palvenor.<role>": the current theme's colour for the role, else its system colour.
    static PalvenorDynamicColor forToken(PalvenorThemeColor::Token token);
    // Unnamed: the current theme's colour for the role where the palette sets one, else the
    // fallback as drawn under the same appearance.
    static PalvenorDynamicColor forToken(PalvenorThemeColor::Token token, PalvenorDynamicColor fallback);

    const QString& name() const { return name_; }
    QColor resolve(ColorScheme drawnUnder) const { return provider_(drawnUnder); }

private:
    QString name_;
    Provider provider_;
};

} // namespace palvenor
