#pragma once

#include "kit/ui/KitEnvironment.hpp"
#include "kit/ui/PalvenorTheme.hpp"
#include "kit/ui/PalvenorThemeStore.hpp"

#include <QObject>
#include <QPointer>

class QWidget;

namespace palvenor {

// A role's colour where the palette in force sets one, else the fallback: a fallback
// replaces the system colour, never the theme's colour.
struct PalvenorThemeFallback {
    PalvenorThemeColor::Token token;
    Paint fallback;

    QColor resolve(const KitEnvironment& environment) const;
};

// Sets the theme identifier in force for a widget and everything below it.
void setPalvenorThemeID(QWidget* widget, const QString& themeID);

// Tints the environment with the theme's accent for the environment's colour scheme, where the
// palette has one.
EnvironmentModifier themeAccentModifier(const PalvenorTheme& theme);

// Puts a store's choice into a window's environment: the theme identifier, the colour scheme
// a single-appearance theme (or the mode) holds the window to, the theme's accent as tint, and
// the matching Qt palette. Follows the store's changes for as long as the window lives.
class PalvenorThemedModifier : public QObject {
    Q_OBJECT

public:
    PalvenorThemedModifier(QWidget* root, PalvenorThemeStore& store);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();

    QWidget* root_;
    QPointer<PalvenorThemeStore> store_;
};

// Themes a window's root with the shared store (or the given one).
void palvenorThemed(QWidget* root, PalvenorThemeStore& store = PalvenorThemeStore::shared());
// The same, only while the host application has adopted the kit's themes.
void palvenorThemedIfAdopted(QWidget* root);

} // namespace palvenor
