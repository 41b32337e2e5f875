/*
 * Draws the keyword table's cells and answers their tooltips. Both paint and helpEvent fetch the
 * row from the KeywordTableModel behind the index, then switch on the column, whose number is
 * taken as a KeywordColumn. Values that may be missing are checked there before the helpers read
 * them. The drawing itself is left to the shared badge, chip, icon and trend painters, and
 * tooltips use the same look objects as the cells, so the two agree.
 */
#include "app/keywords/KeywordTableDelegate.hpp"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include "app/design/AppIconSource.hpp"
#include "app/design/AppIconStrip.hpp"
#include "app/design/AppIconView.hpp"
#include "app/design/Chip.hpp"
#include "app/design/DesignKit.hpp"
#include "app/design/RankBadge.hpp"
#include "app/design/TrendCell.hpp"
#include "app/keywords/KeywordCellTexts.hpp"
#include "app/keywords/KeywordTableModel.hpp"
#include "app/design/PositionCell.hpp"
#include "app/design/ScoreBadge.hpp"
#include "app/design/TextLines.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

constexpr double kIconSize = 24;
constexpr double kPadding = 6;

QRectF innerRect(const QRect& cell) { return QRectF(cell).adjusted(kPadding, 0, -kPadding, 0); }

// Shared by paint and lineText: text must be measured in the font it is drawn with, or it would be
// cut at the wrong place.
QFont lineFont(KeywordColumn column) {
    return column == KeywordColumn::last ? rampFont(PalvenorType::Style::callout, true)
                                         : rampFont(PalvenorType::Style::body, true);
}

// Null when the index is invalid or belongs to another kind of model, such as a proxy; callers
// then fall back to Qt's own behaviour.
const KeywordTableModel* tableOf(const QModelIndex& index) {
    return qobject_cast<const KeywordTableModel*>(index.model());
}

// Reads the optional without a check, so call it only when scoreOf has a value for the column.
// Columns other than popularity are treated as difficulty.
ScoreBadgeLook scoreLook(const TrackedKeywordRow& row, KeywordColumn column) {
    if (column == KeywordColumn::popularity) {
        return ScoreBadgeLook::of(*row.popularity, ScoreBadgeLook::Kind::popularity,
                                  row.popularitySource.value_or(PopularitySource::estimated));
    }
    return ScoreBadgeLook::of(*row.difficulty, ScoreBadgeLook::Kind::difficulty, PopularitySource::estimated);
}

// The reference points into the row and lives no longer than it does. Columns other than
// popularity and difficulty yield the opportunity.
const std::optional<std::int64_t>& scoreOf(const TrackedKeywordRow& row, KeywordColumn column) {
    return column == KeywordColumn::popularity   ? row.popularity
           : column == KeywordColumn::difficulty ? row.difficulty
                                                 : row.opportunity;
}

// Lays out from left to right: the term, then as many tags as fit, then the refresh mark. The term
// has first claim on the width, so a long one can leave no room for the rest.
void paintKeyword(QPainter& painter, const QRectF& rect, const TrackedKeywordRow& row, bool refreshing,
                  const CellInk& ink) {
    QFont term = rampFont(PalvenorType::Style::body);
    term.setWeight(QFont::Medium);
    painter.setFont(term);
    painter.setPen(ink.text(CellColor::primary));
    const QString text = QString::fromStdString(row.term);
    const double width = std::min(textWidth(term, text), rect.width());
    drawTextLine(painter, QRectF(rect.left(), rect.top(), width, rect.height()), Qt::AlignLeft | Qt::AlignVCenter,
                 elidedText(term, text, rect.width()));
    double x = rect.left() + width + 6;
    const QColor accent = appAccentColor().resolve(ink.environment());
    for (const auto& tag : row.tags) {
        const QString label = QString::fromStdString(tag);
        const QSizeF size = chipSize(label);
        // Stops at the first tag that does not fit, so the tags shown are the first ones in order.
        // With 148 to fill and a term 80 wide, a 40 wide chip spans 86 to 126; a second would end
        // at 172 and is left out.
        if (x + size.width() > rect.right()) break;
        paintChip(painter, QRectF(QPointF(x, rect.center().y() - size.height() / 2), size), label, accent, ink);
        x += size.width() + 6;
    }
    if (refreshing && x + 12 <= rect.right()) {
        // A still ring: the table repaints the row once its read ends.
        painter.setPen(QPen(ink.text(CellColor::secondary), 1.5));
        // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock. Starting
        // at the top and sweeping 270 degrees leaves the upper right quarter open.
        painter.drawArc(QRectF(x, rect.center().y() - 6, 12, 12), 90 * 16, 270 * 16);
    }
}

QString overflowText(std::int64_t overflow) { return QStringLiteral("+%1").arg(overflow); }

// In a narrow column icons give way to the count, which then takes in the apps left out.
AppIconStripCounts fittedCounts(const TrackedKeywordRow& row, double width, const QFont& font) {
    auto counts = AppIconStripCounts::of(row.topApps.size(), row.appsCount);
    // The larger of the two numbers, so that a missing or smaller count never hides apps that are
    // in the list.
    const auto total = std::max(row.appsCount.value_or(0), static_cast<std::int64_t>(row.topApps.size()));
    // An icon takes 29 with its gap. In a width of 100 with a label 20 wide, three icons need 107
    // and two need 78, so two are shown. The loop ends at no icons even if the label alone is too
    // wide.
    const auto needed = [&font](const AppIconStripCounts& shown) {
        return double(shown.shown) * (kIconSize + 5) +
               (shown.overflow ? textWidth(font, overflowText(*shown.overflow)) : 0);
    };
    while (counts.shown > 0 && needed(counts) > width) counts = AppIconStripCounts::of(counts.shown - 1, total);
    return counts;
}

void paintApps(QPainter& painter, const QRectF& rect, const TrackedKeywordRow& row,
               const std::optional<AppID>& highlight, AppIconSource* icons, const CellInk& ink) {
    const QFont font = rampFont(PalvenorType::Style::footnote, true);
    const auto counts = fittedCounts(row, rect.width(), font);
    double x = rect.left();
    for (std::size_t i = 0; i < counts.shown; ++i) {
        const Competitor& app = row.topApps[i];
        std::optional<QImage> image;
        // Without an icon source or an address the image stays empty, and the icon is still
        // painted so that the strip keeps its spacing.
        if (icons && app.iconURL) image = icons->icon(QString::fromStdString(*app.iconURL));
        std::optional<QColor> ring;
        // Marks the app given by the context's highlightedApp among the others.
        if (highlight && *highlight == app.id) ring = ink.accent();
        paintAppIcon(painter, QRectF(x, rect.center().y() - kIconSize / 2, kIconSize, kIconSize), image, ring,
                     ink.environment());
        x += kIconSize + 5;
    }
    if (counts.overflow) {
        painter.setFont(font);
        painter.setPen(ink.text(CellColor::secondary));
        drawTextLine(painter, QRectF(x, rect.top(), rect.right() - x, rect.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     overflowText(*counts.overflow));
    }
}

}

// The icon source is kept as a plain pointer and may be null; when set, it must outlive the
// painting.
KeywordTableDelegate::KeywordTableDelegate(Context context, AppIconSource* icons, QObject* parent)
    : RowDelegate(parent), context_(std::move(context)), icons_(icons) {}

void KeywordTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const KeywordTableModel* table = tableOf(index);
    if (!table) return QStyledItemDelegate::paint(painter, option, index);
    // Drawn ahead of the cell's content, which would otherwise be covered.
    paintRowBackground(painter, option, index);

    const TrackedKeywordRow& row = table->rowAt(index.row());
    const auto column = static_cast<KeywordColumn>(index.column());
    const CellInk ink = CellInk::of(option);
    const QRectF rect = innerRect(option.rect);
    const QFont body = rampFont(PalvenorType::Style::body, true);
    // The painter is shared with the other cells, so font, pen and clip are put back at the end. A
    // new case must leave by break, not by return, to reach restore(). The clip keeps wide content
    // out of the next column.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setClipRect(option.rect);
    switch (column) {
        case KeywordColumn::keyword:
            paintKeyword(*painter, rect, row, index.data(KeywordTableModel::RefreshingRole).toBool(), ink);
            break;
        case KeywordColumn::notes:
        case KeywordColumn::last:
            painter->setFont(lineFont(column));
            painter->setPen(ink.text(CellColor::secondary));
            drawTextLine(*painter, rect, Qt::AlignLeft | Qt::AlignVCenter, lineText(index, option.rect));
            break;
        case KeywordColumn::popularity:
        case KeywordColumn::difficulty:
        case KeywordColumn::opportunity:
            // This check guards the reads of the optional scores in the branches below.
            if (!scoreOf(row, column)) {
                PendingCell::paint(*painter, rect, body, ink);
            } else if (column == KeywordColumn::opportunity) {
                paintOpportunityBadge(*painter, rect, OpportunityBadgeLook::of(*row.opportunity, row.classification),
                                      body, ink);
            } else {
                paintScoreBadge(*painter, rect, scoreLook(row, column), body, ink);
            }
            break;
        case KeywordColumn::position: {
            const RankBadgeLook rank = RankBadgeLook::of(row.position);
            paintRankBadge(*painter, rect, rank, body, ink);
            // The change starts 6 after the badge, whose width depends on the rank, and takes what
            // is left of the cell.
            const double left = rect.left() + rankBadgeWidth(rank, body) + 6;
            paintChangeCell(*painter, QRectF(left, rect.top(), rect.right() - left, rect.height()),
                            ChangeCellLook::of(row.change1d), ink);
            break;
        }
        case KeywordColumn::trend:
            paintTrend(*painter, rect, trendWindow(table->trendAt(index.row()), table->trendDays(), table->now()),
                       ink);
            break;
        case KeywordColumn::appsInRanking:
            paintApps(*painter, rect, row, context_.highlightedApp(), icons_, ink);
            break;
    }
    painter->restore();
}

// Shortens the cell's display text to the padded width, as paint draws it. The font is only right
// for the notes and last columns.
QString KeywordTableDelegate::lineText(const QModelIndex& index, const QRect& cell) {
    return elidedText(lineFont(static_cast<KeywordColumn>(index.column())), index.data().toString(),
                      innerRect(cell).width());
}

QSize KeywordTableDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // At least 32 high, the icon's 24 plus 8, so that rows with little text still hold the icons.
    size.setHeight(std::max(size.height(), int(kIconSize) + 8));
    return size;
}

// Returning true tells Qt the event is dealt with, also when there is nothing to show.
bool KeywordTableDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) {
    const KeywordTableModel* table = tableOf(index);
    if (!table || event->type() != QEvent::ToolTip) return QStyledItemDelegate::helpEvent(event, view, option, index);
    const TrackedKeywordRow& row = table->rowAt(index.row());
    const auto column = static_cast<KeywordColumn>(index.column());
    QString help;
    switch (column) {
        case KeywordColumn::notes: help = QString::fromStdString(notesHelp(row.notes)); break;
        case KeywordColumn::popularity:
        case KeywordColumn::difficulty:
            help = scoreOf(row, column) ? scoreLook(row, column).help : PendingCell::help;
            break;
        case KeywordColumn::opportunity:
            if (!row.opportunity) help = PendingCell::help;
            break;
        case KeywordColumn::position:
            help = RankBadgeLook::of(row.position).help;
            // The change is added only if the rank moved, after the text for the rank itself.
            if (const auto change = ChangeCellLook::of(row.change1d); change.moved)
                help += QStringLiteral(", ") + change.help;
            break;
        case KeywordColumn::trend:
            // The same window as in paint, so the text describes the line on screen.
            help = trendHelp(trendWindow(table->trendAt(index.row()), table->trendDays(), table->now()),
                             table->trendDays());
            break;
        // The term, last update and apps columns have no tooltip.
        default: break;
    }
    if (help.isEmpty()) {
        // Takes down a tooltip left over from the cell the pointer was on before.
        QToolTip::hideText();
        return true;
    }
    // Qt renders tooltip text that looks like HTML as rich text, and notes are free text, so the
    // help goes through plainToolTip first.
    QToolTip::showText(event->globalPos(), plainToolTip(help), view);
    return true;
}

}
