/*
 * Measures and paints the sidebar's rows from the roles of the item model. Both sizeHint and paint
 * first read the row's kind and then branch on it, and they share the same fonts and spacing
 * constants. Headers compare their key with the list's current drop target to decide on the tint,
 * so the list must repaint when that target changes. App rows take their image from the optional
 * icon source, whose load signal repaints the viewport.
 */
#include "app/library/SidebarRowDelegate.hpp"

#include <QPainter>

#include <cmath>

#include "app/design/AppIconSource.hpp"
#include "app/design/AppIconView.hpp"
#include "app/design/DesignKit.hpp"
#include "app/library/SidebarItemModel.hpp"
#include "app/library/SidebarListView.hpp"
#include "kit/ui/HazelFocusRing.hpp"
#include "kit/ui/HazelSurfaces.hpp"
#include "kit/ui/PalvenorSymbols.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

// sizeHint reserves the space that the paint methods fill, so a change to these values or to the
// literals beside them has to fit both.
constexpr double kIconSize = 28;
constexpr double kRowInset = 2;
constexpr double kHorizontalPadding = 10;
constexpr double kIconSpacing = 10;
constexpr double kHeaderTopGap = 8;
constexpr double kRowRadius = 6;

QFont headerFont() { return rampFont(PalvenorType::Style::subheadline); }
QFont nameFont() { return rampFont(PalvenorType::Style::body); }
QFont footnoteFont() { return rampFont(PalvenorType::Style::footnote); }

double lineHeight(const QFont& font) { return QFontMetricsF(font).height(); }

// The rounded band a row's selection and focus ring take.
QRectF rowBand(const QStyleOptionViewItem& option) { return QRectF(option.rect).adjusted(6, kRowInset, -6, -kRowInset); }

// The role travels as an int. A missing role reads as 0, which is Kind::header.
SidebarItemModel::Kind kindOf(const QModelIndex& index) {
    return SidebarItemModel::Kind(index.data(SidebarItemModel::KindRole).toInt());
}

// Text on one line, cut with an ellipsis where it does not fit.
void drawLine(QPainter& painter, const QRectF& area, const QFont& font, const QColor& color, const QString& text) {
    painter.setFont(font);
    painter.setPen(color);
    // The text is elided with the metrics of the font just set on the painter, so the measured
    // width matches what is drawn.
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(font).elidedText(text, Qt::ElideRight, area.width()));
}

}

SidebarRowDelegate::SidebarRowDelegate(SidebarListView& list, AppIconSource* icons)
    : QStyledItemDelegate(&list), list_(list), icons_(icons) {
    if (icons_) {
        // The whole viewport is repainted, as the handler does not work out which rows show the
        // loaded icon.
        connect(icons_, &AppIconSource::iconLoaded, this, [this] { list_.viewport()->update(); });
    }
}

QSize SidebarRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    double height = 0;
    switch (kindOf(index)) {
        case SidebarItemModel::Kind::header:
            // The gap above, the text, the inset on both sides and 4 spare: a line height of 16
            // gives 8 + 16 + 4 + 4 = 32.
            height = kHeaderTopGap + lineHeight(headerFont()) + 2 * kRowInset + 4;
            break;
        case SidebarItemModel::Kind::app:
            // The taller of icon and text block decides. Lines of 16 and 13 make 30, more than the
            // icon's 28, so the row is 30 + 4 + 8 = 42; smaller fonts never bring it below 40.
            height = std::max(kIconSize, lineHeight(nameFont()) + 1 + lineHeight(footnoteFont())) + 2 * kRowInset + 8;
            break;
        case SidebarItemModel::Kind::placeholder: height = lineHeight(footnoteFont()) + 12; break;
    }
    // Rounded up so that a fractional line height is not cut off: 41.2 becomes 42.
    return {option.rect.width(), int(std::ceil(height))};
}

void SidebarRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    switch (kindOf(index)) {
        case SidebarItemModel::Kind::header: paintHeader(*painter, option, index); break;
        case SidebarItemModel::Kind::app: paintApp(*painter, option, index); break;
        case SidebarItemModel::Kind::placeholder: paintPlaceholder(*painter, option, index); break;
    }
    // Drawn after the row's content, so the selection fill cannot cover the ring.
    if (showsFocusRing(option)) paintFocusRing(*painter, rowBand(option), kRowRadius, KitEnvironment::of(option.widget));
    painter->restore();
}

void SidebarRowDelegate::paintHeader(QPainter& painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    const KitEnvironment environment = KitEnvironment::of(option.widget);
    // The gap stays outside the band, so the tint does not touch the section above. A row 32 high
    // leaves a band of 24.
    const QRectF band = QRectF(option.rect).adjusted(6, kHeaderTopGap, -6, 0);
    // With no drag over a header the drop target is empty, which matches none of the header keys.
    if (index.data(SidebarItemModel::TargetKeyRole).toString() == list_.dropTarget()) {
        painter.fillPath(roundedPath(band, 4), withOpacity(appAccentColor().resolve(environment), 0.15));
    }
    const QColor color = systemColor(SystemColor::secondaryLabel, environment.dark());
    // The band already starts 6 in, so only the remaining 4 are added and the content begins at
    // the full padding of 10 from the row's edge.
    QRectF content = band.adjusted(kHorizontalPadding - 6, kRowInset, -kHorizontalPadding + 6, -kRowInset);
    const QString symbol = index.data(SidebarItemModel::SymbolRole).toString();
    if (!symbol.isEmpty()) {
        const double side = lineHeight(headerFont()) * 0.85;
        PalvenorSymbols::paint(painter, symbol, QRectF(content.left(), content.center().y() - side / 2, side, side),
                               color);
        // Moves the title past the symbol: a line height of 20 gives a side of 17, so the title
        // starts 21 further right.
        content.setLeft(content.left() + side + 4);
    }
    QFont font = headerFont();
    font.setWeight(QFont::DemiBold);
    drawLine(painter, content, font, color, index.data(Qt::DisplayRole).toString());
}

void SidebarRowDelegate::paintApp(QPainter& painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    const KitEnvironment environment = KitEnvironment::of(option.widget);
    const bool dark = environment.dark();
    const QRectF row = rowBand(option);
    // Selection is tested first, so a selected row keeps its accent fill under the mouse.
    if (option.state & QStyle::State_Selected) {
        painter.fillPath(roundedPath(row, kRowRadius), withOpacity(appAccentColor().resolve(environment), 0.22));
    } else if (option.state & QStyle::State_MouseOver) {
        painter.fillPath(roundedPath(row, kRowRadius), neutralFill(environment));
    }

    const QRectF icon(row.left() + kHorizontalPadding - 6, row.center().y() - kIconSize / 2, kIconSize, kIconSize);
    if (index.data(SidebarItemModel::TemporaryRole).toBool()) {
        painter.fillPath(roundedPath(icon, 6), appAccentColor().resolve(environment));
        const double side = lineHeight(footnoteFont());
        PalvenorSymbols::paint(painter, QStringLiteral("flask"),
                               QRectF(icon.center().x() - side / 2, icon.center().y() - side / 2, side, side),
                               Qt::white);
    } else {
        // Stays empty without an icon source, without a URL, or when the source has no image to
        // give; paintAppIcon is called either way.
        std::optional<QImage> image;
        const QVariant url = index.data(SidebarItemModel::IconUrlRole);
        if (icons_ && url.isValid()) image = icons_->icon(url.toString());
        paintAppIcon(painter, icon, image, std::nullopt, environment);
    }

    const double left = icon.right() + kIconSpacing;
    const double nameHeight = lineHeight(nameFont());
    const double subtitleHeight = lineHeight(footnoteFont());
    // Centres both lines as one block: heights of 16 and 13 with the gap of 1 make 30, so the name
    // starts 15 above the middle.
    const double top = row.center().y() - (nameHeight + 1 + subtitleHeight) / 2;
    // Text starts 48 from the row's left edge and ends 14 before its right one. A row 200 wide
    // leaves 138; one 60 wide would leave -2, which is raised to 0.
    const double width = std::max(0.0, row.right() - 8 - left);
    drawLine(painter, QRectF(left, top, width, nameHeight), nameFont(), systemColor(SystemColor::label, dark),
             index.data(Qt::DisplayRole).toString());

    const QColor secondary = systemColor(SystemColor::secondaryLabel, dark);
    const QRectF subtitle(left, top + nameHeight + 1, width, subtitleHeight);
    const double side = subtitleHeight * 0.85;
    PalvenorSymbols::paint(painter, index.data(SidebarItemModel::SymbolRole).toString(),
                           QRectF(subtitle.left(), subtitle.center().y() - side / 2, side, side), secondary);
    drawLine(painter, subtitle.adjusted(side + 4, 0, 0, 0), footnoteFont(), secondary,
             index.data(SidebarItemModel::SubtitleRole).toString());
}

void SidebarRowDelegate::paintPlaceholder(QPainter& painter, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
    const KitEnvironment environment = KitEnvironment::of(option.widget);
    drawLine(painter, QRectF(option.rect).adjusted(kHorizontalPadding + 2, 0, -kHorizontalPadding, 0), footnoteFont(),
             systemColor(SystemColor::tertiaryLabel, environment.dark()), index.data(Qt::DisplayRole).toString());
}

}
