#pragma once

#include "kit/ui/PalvenorTheme.hpp"
#include "kit/ui/PalvenorThemeStore.hpp"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

class QLabel;

namespace palvenor {

class HazelSegmented;

// The four colours a swatch previews. Roles the palette leaves empty show their system colour
// as it looks under the palette's own appearance.
struct ThemeSwatchColors {
    QColor background;
    QColor surface;
    QColor text;
    QColor accent;
};
ThemeSwatchColors themeSwatchColors(const PalvenorTheme& theme, bool dark);

// "<name> is a light-only theme." for a theme with one palette; empty otherwise.
QString appearanceFooter(const PalvenorTheme& theme);

// A clickable preview of one theme with its name underneath.
class ThemeSwatch : public QAbstractButton {
    Q_OBJECT

public:
    ThemeSwatch(const PalvenorTheme& theme, QWidget* parent = nullptr);

    const PalvenorTheme& theme() const { return theme_; }
    bool isDark() const { return dark_; }
    void setDark(bool dark);

    // The height that holds the preview, its focus ring and the whole name below it.
    static int tileHeight();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PalvenorTheme theme_;
    bool dark_ = false;
};

// The settings section that picks the appearance mode and the theme; every choice goes through
// the store at once.
class PalvenorAppearanceSettings : public QWidget {
    Q_OBJECT

public:
    explicit PalvenorAppearanceSettings(PalvenorThemeStore& store = PalvenorThemeStore::shared(),
                                        QWidget* parent = nullptr);

    HazelSegmented* modePicker() const { return picker_; }
    QList<ThemeSwatch*> swatches() const { return swatches_; }
    QLabel* footer() const { return footer_; }

protected:
    bool event(QEvent* event) override;

private:
    void refresh();

    QPointer<PalvenorThemeStore> store_;
    HazelSegmented* picker_;
    QList<ThemeSwatch*> swatches_;
    QLabel* footer_;
};

} // namespace palvenor
