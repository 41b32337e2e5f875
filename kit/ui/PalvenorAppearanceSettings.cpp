/*
 * Builds the appearance section: a mode picker, a grid of theme swatches and a footer line.
 * Choices travel one way, from the picker or a swatch into the store, and the store's change
 * signals lead back to refresh, which sets the controls from the store's values. A swatch paints
 * itself from its own copy of the theme and the appearance that refresh hands it. The grid derives
 * its columns from its width, and its height from those columns.
 */
#include "kit/ui/PalvenorAppearanceSettings.hpp"

#include "kit/ui/AccessibleButton.hpp"
#include "kit/ui/HazelFocusRing.hpp"
#include "kit/ui/HazelSegmented.hpp"
#include "kit/ui/HazelSurfaces.hpp"
#include "kit/ui/KitEnvironment.hpp"
#include "kit/ui/KitLabel.hpp"
#include "kit/ui/PalvenorType.hpp"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace palvenor {

namespace {

using Token = PalvenorThemeColor::Token;

constexpr double kPreviewHeight = 58;
constexpr double kPreviewRadius = 8;
constexpr double kCaptionGap = 6;
// Room around the preview for the focus ring, which surrounds it.
constexpr double kRingRoom = 3;
constexpr int kMinimumColumn = 104;
constexpr int kMaximumColumn = 140;
constexpr int kColumnGap = 10;
constexpr int kRowGap = 12;
constexpr int kGridMargin = 4;

QFont captionFont() { return PalvenorType::caption.font(); }

// The fallback follows the palette's own appearance, and the value is dereferenced only once
// hasColor has confirmed it.
QColor swatchColor(const PalvenorPalette& palette, Token token) {
    return palette.hasColor(token) ? colorFromHex(*palette.value(token))
                                   : systemColor(systemColorOf(token), palette.isDark);
}

void fillRounded(QPainter& painter, const QRectF& rect, double radius, const QColor& color) {
    painter.fillPath(roundedPath(rect, radius), color);
}

// Lays the swatches out in as many columns of 104 to 140 points as fit.
class SwatchGrid : public QWidget {
public:
    explicit SwatchGrid(QWidget* parent) : QWidget(parent) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }

    int heightForWidth(int width) const override {
        // The division rounds up, so a part-filled last row counts: 9 swatches in 4 columns give
        // (9 + 3) / 4 = 3 rows. Each child object is counted here while resizeEvent places widgets
        // only, so the grid should hold nothing but swatches.
        const int rows = (int(children().size()) + columns(width) - 1) / columns(width);
        return 2 * kGridMargin + rows * cellHeight() + std::max(0, rows - 1) * kRowGap;
    }

    QSize sizeHint() const override {
        // Room for four columns of 120 with their three gaps, 510 in all, which columns() also
        // resolves to 4.
        const int width = 4 * 120 + 3 * kColumnGap;
        return {width, heightForWidth(width)};
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        const int count = columns(width());
        // At a width of 510 the four cells get (510 - 30) / 4 = 120 each. The cap stops a few
        // columns from stretching on a wide grid, and the space left over stays at the right.
        const int cell = std::min(kMaximumColumn, (width() - kColumnGap * (count - 1)) / count);
        int index = 0;
        for (QObject* child : children()) {
            auto* swatch = qobject_cast<QWidget*>(child);
            if (!swatch) continue;
            const int column = index % count;
            const int row = index / count;
            swatch->setGeometry(column * (cell + kColumnGap), kGridMargin + row * (cellHeight() + kRowGap), cell,
                                cellHeight());
            ++index;
        }
    }

private:
    // n columns have n - 1 gaps, so one gap is added to the width before dividing: 332 fits three
    // columns, as 342 / 114 = 3, and 331 fits two. The minimum of 1 keeps a very narrow grid from
    // dividing by zero in its callers.
    static int columns(int width) { return std::max(1, (width + kColumnGap) / (kMinimumColumn + kColumnGap)); }
    static int cellHeight() { return ThemeSwatch::tileHeight(); }
};

} // namespace

ThemeSwatchColors themeSwatchColors(const PalvenorTheme& theme, bool dark) {
    const PalvenorPalette& palette = theme.palette(dark);
    return {swatchColor(palette, Token::background), swatchColor(palette, Token::surface),
            swatchColor(palette, Token::text), swatchColor(palette, Token::accent)};
}

QString appearanceFooter(const PalvenorTheme& theme) {
    if (!theme.isFixedAppearance()) return {};
    return theme.name() + QStringLiteral(" is a ") + (theme.dark() ? QStringLiteral("dark") : QStringLiteral("light")) +
           QStringLiteral("-only theme.");
}

ThemeSwatch::ThemeSwatch(const PalvenorTheme& theme, QWidget* parent) : QAbstractButton(parent), theme_(theme) {
    installAccessibleButtons();
    setCheckable(true);
    setText(theme.name());
    setAccessibleName(theme.name());
    setCursor(Qt::PointingHandCursor);
}

void ThemeSwatch::setDark(bool dark) {
    dark_ = dark;
    update();
}

int ThemeSwatch::tileHeight() {
    // The fixed parts come to 6 + 58 + 6 = 70, so a caption 14.5 high gives 84.5, rounded up to 85
    // so that the last line of pixels is not cut off.
    return int(std::ceil(2 * kRingRoom + kPreviewHeight + kCaptionGap + QFontMetricsF(captionFont()).height()));
}

QSize ThemeSwatch::sizeHint() const { return {120, tileHeight()}; }

// Two appearances meet here: the miniature inside the preview uses the dark_ value set from
// outside, while the border, focus ring and caption follow the widget's own environment.
void ThemeSwatch::paintEvent(QPaintEvent*) {
    const KitEnvironment environment = KitEnvironment::of(this);
    const ThemeSwatchColors colors = themeSwatchColors(theme_, dark_);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF preview(kRingRoom, kRingRoom, width() - 2 * kRingRoom, kPreviewHeight);
    fillRounded(painter, preview, kPreviewRadius, colors.background);
    const double left = preview.left() + 8;
    const double top = preview.top() + 8;
    fillRounded(painter, QRectF(left, top, 34, 4), 2, withOpacity(colors.text, 0.85));
    fillRounded(painter, QRectF(left, top + 8, 48, 4), 2, withOpacity(colors.text, 0.4));
    fillRounded(painter, QRectF(left, top + 16, 30, 14), 3, colors.surface);
    fillRounded(painter, QRectF(left + 34, top + 16, 18, 14), 3, colors.accent);

    const bool selected = isChecked();
    const double border = selected ? 2 : 1;
    const QColor borderColor =
        selected ? environment.accentColor() : withOpacity(systemColor(SystemColor::primary, environment.dark()), 0.12);
    painter.setPen(QPen(borderColor, border));
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so the path moves in by half the border to keep the stroke
    // inside the preview. The selected border of 2 moves in by 1, with its radius going from 8 to
    // 7 to stay parallel to the fill.
    const double half = border / 2;
    painter.drawRoundedRect(preview.adjusted(half, half, -half, -half), kPreviewRadius - half, kPreviewRadius - half);
    if (showsFocusRing(this)) {
        // Growing the preview by the room kept around it brings the ring's rectangle back to the
        // widget's left, top and right edges; the radius grows by the same 3, to 11, so the
        // corners stay concentric.
        paintFocusRing(painter, preview.adjusted(-kRingRoom, -kRingRoom, kRingRoom, kRingRoom),
                       kPreviewRadius + kRingRoom, environment);
    }

    painter.setFont(captionFont());
    painter.setPen(systemColor(selected ? SystemColor::primary : SystemColor::secondary, environment.dark()));
    const QRectF caption(preview.left(), preview.bottom() + kCaptionGap, preview.width(),
                         height() - preview.bottom() - kCaptionGap);
    painter.drawText(caption, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(theme_.name(), Qt::ElideRight, int(caption.width())));
}

PalvenorAppearanceSettings::PalvenorAppearanceSettings(PalvenorThemeStore& store, QWidget* parent)
    : QWidget(parent), store_(&store) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new KitLabel(QStringLiteral("Appearance"), PalvenorType::headline.font(),
                                   Paint::system(SystemColor::primary), this));

    QVariantList modes;
    // Modes travel through the picker as plain integers and are cast back both for their titles
    // and when one is chosen.
    for (PalvenorAppearanceMode mode : kAppearanceModes) modes << QVariant::fromValue(int(mode));
    picker_ = new HazelSegmented(
        modes, [](const QVariant& mode) { return title(PalvenorAppearanceMode(mode.toInt())); }, this);
    picker_->setAccessibleName(QStringLiteral("Appearance"));
    auto* pickerRow = new QHBoxLayout();
    pickerRow->addWidget(new KitLabel(QStringLiteral("Appearance"), PalvenorType::body.font(),
                                      Paint::system(SystemColor::primary), this));
    pickerRow->addStretch();
    pickerRow->addWidget(picker_);
    layout->addLayout(pickerRow);
    connect(picker_, &HazelSegmented::selectionChanged, this, [this](const QVariant& mode) {
        // The store is held by a QPointer, so a choice made after it is gone does nothing.
        if (store_) store_->setMode(PalvenorAppearanceMode(mode.toInt()));
    });

    auto* grid = new SwatchGrid(this);
    for (const PalvenorTheme& theme : PalvenorTheme::catalog()) {
        auto* swatch = new ThemeSwatch(theme, grid);
        swatches_ << swatch;
        // A click toggles a checkable button, so clicking the current theme's swatch unchecks it.
        // The refresh checks it again from the store without relying on a change signal. The id is
        // captured by value because it must outlast the loop.
        connect(swatch, &QAbstractButton::clicked, this, [this, id = theme.id()] {
            if (store_) store_->setThemeID(id);
            refresh();
        });
    }
    layout->addWidget(grid);

    footer_ = new KitLabel(QString(), PalvenorType::caption.font(), Paint::system(SystemColor::secondaryLabel), this);
    layout->addWidget(footer_);

    connect(&store, &PalvenorThemeStore::themeIDChanged, this, &PalvenorAppearanceSettings::refresh);
    connect(&store, &PalvenorThemeStore::modeChanged, this, &PalvenorAppearanceSettings::refresh);
    // The first refresh comes last because it uses the picker, the swatches and the footer.
    refresh();
}

bool PalvenorAppearanceSettings::event(QEvent* event) {
    // A changed environment can switch between light and dark without any signal from the store,
    // so the swatches are refreshed from here as well.
    if (takesEnvironmentAgain(event)) refresh();
    return QWidget::event(event);
}

void PalvenorAppearanceSettings::refresh() {
    if (!store_) return;
    const PalvenorTheme theme = store_->theme();
    picker_->setSelection(QVariant::fromValue(int(store_->mode())));
    // A theme with a fixed appearance leaves no mode to choose, so the picker is disabled but
    // still shows the stored mode.
    picker_->setEnabled(!theme.isFixedAppearance());
    const bool dark = KitEnvironment::of(this).dark();
    for (ThemeSwatch* swatch : swatches_) {
        swatch->setChecked(swatch->theme().id() == store_->themeID());
        swatch->setDark(dark);
    }
    const QString footer = appearanceFooter(theme);
    footer_->setText(footer);
    // Themes that have both appearances yield an empty footer, and hiding it gives its space in
    // the layout back.
    footer_->setVisible(!footer.isEmpty());
}

} // namespace palvenor
