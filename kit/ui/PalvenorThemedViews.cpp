/*
 * Brings themes into the environment of widgets. Constructing the modifier on a window's root
 * registers a function that rewrites the environment from the store; a store signal then announces
 * an environment change, and the event filter answers that event by refreshing the root's Qt
 * palette.
 */
#include "kit/ui/PalvenorThemedViews.hpp"

#include <QEvent>
#include <QWidget>

namespace palvenor {

QColor PalvenorThemeColor::resolve(const KitEnvironment& environment) const {
    return environment.palette().color(token, environment.dark());
}

QColor PalvenorThemeFallback::resolve(const KitEnvironment& environment) const {
    const PalvenorPalette palette = environment.palette();
    return palette.hasColor(token) ? palette.color(token, environment.dark()) : fallback.resolve(environment);
}

void setPalvenorThemeID(QWidget* widget, const QString& themeID) {
    setEnvironmentModifier(widget, QStringLiteral("palvenor.themeID"),
                           [themeID](KitEnvironment& environment) { environment.themeID = themeID; });
}

EnvironmentModifier themeAccentModifier(const PalvenorTheme& theme) {
    return [theme](KitEnvironment& environment) {
        // Leaves the tint alone where the palette has no accent, as in the default theme.
        if (auto accent = theme.palette(environment.dark()).accent) environment.tint = colorFromHex(*accent);
    };
}

PalvenorThemedModifier::PalvenorThemedModifier(QWidget* root, PalvenorThemeStore& store)
    : QObject(root), root_(root), store_(&store) {
    connect(&store, &PalvenorThemeStore::themeIDChanged, this, &PalvenorThemedModifier::refresh);
    connect(&store, &PalvenorThemeStore::modeChanged, this, &PalvenorThemedModifier::refresh);
    root->installEventFilter(this);
    setEnvironmentModifier(root, QStringLiteral("palvenor.themed"), [store = store_](KitEnvironment& environment) {
        // The guarded pointer is null once the store is destroyed, and the environment then passes
        // through unchanged.
        if (!store) return;
        const PalvenorTheme theme = store->theme();
        if (auto forced = forcedColorScheme(theme, store->mode())) environment.colorScheme = *forced;
        environment.themeID = theme.id();
        // Runs after the scheme is set, because the accent is chosen by whether the environment is
        // dark.
        themeAccentModifier(theme)(environment);
    });
}

bool PalvenorThemedModifier::eventFilter(QObject* watched, QEvent* event) {
    if (watched == root_ && event->type() == environmentChangeEvent()) applyEnvironmentPalette(root_);
    return false;
}

void PalvenorThemedModifier::refresh() { notifyEnvironmentChanged(root_); }

void palvenorThemed(QWidget* root, PalvenorThemeStore& store) {
    // One modifier per root: a second call changes nothing, even when it names another store.
    if (root->findChild<PalvenorThemedModifier*>(QString(), Qt::FindDirectChildrenOnly)) return;
    new PalvenorThemedModifier(root, store);
}

void palvenorThemedIfAdopted(QWidget* root) {
    if (PalvenorThemeStore::adoptedByApp) palvenorThemed(root);
}

} // namespace palvenor
