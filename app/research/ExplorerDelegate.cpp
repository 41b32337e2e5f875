/*
 * Paints the explorer's cells directly, without a widget per cell, and supplies their tooltips.
 * Both paths look up the row in the table model by the index's row number and then branch on the
 * column. Popularity and difficulty go through shared look helpers, so a badge and its tooltip are
 * built from the same values. The indexes must come from the same model the delegate was given,
 * with no sorting or filtering proxy in between, since row numbers are not mapped.
 */
#include "app/research/ExplorerDelegate.hpp"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include "app/design/Chip.hpp"
#include "app/design/DesignKit.hpp"
#include "app/design/PositionCell.hpp"
#include "app/design/RankBadge.hpp"
#include "app/design/ScoreBadge.hpp"
#include "app/research/ExplorerTableModel.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

constexpr double kPadding = 6;
// Rows have this height whatever they contain, so badges and chips have to fit into 28 pixels.
constexpr int kRowHeight = 28;

// Cuts text that is too wide with an ellipsis at the end. It leaves its font and pen set on the
// painter, so callers save and restore around it.
void paintText(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font, const QColor& color) {
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width()));
}

// Picks the popularity by precedence: the corpus term's own value first, marked as Apple's, then
// the value from the evaluation. With 40 on the term and 55 in the evaluation, the badge shows 40.
// With neither there is no look and the caller draws a text instead.
std::optional<ScoreBadgeLook> popularityLook(const ExplorerRow& row) {
    if (row.term.popularity) {
        return ScoreBadgeLook::of(*row.term.popularity, ScoreBadgeLook::Kind::popularity, PopularitySource::apple);
    }
    if (row.evaluation && row.evaluation->popularity) {
        // An evaluation that doesn't name its source counts as estimated, so the figure is not
        // presented as Apple's.
        return ScoreBadgeLook::of(*row.evaluation->popularity, ScoreBadgeLook::Kind::popularity,
                                  row.evaluation->popularitySource.value_or(PopularitySource::estimated));
    }
    return std::nullopt;
}

std::optional<ScoreBadgeLook> difficultyLook(const ExplorerRow& row) {
    // A missing evaluation and an evaluation without a difficulty give the same result: no look,
    // which is drawn as pending.
    if (!row.evaluation || !row.evaluation->difficulty) return std::nullopt;
    return ScoreBadgeLook::of(*row.evaluation->difficulty, ScoreBadgeLook::Kind::difficulty,
                              PopularitySource::estimated);
}

}

ExplorerDelegate::ExplorerDelegate(const ExplorerTableModel& model, QObject* parent)
    : RowDelegate(parent), model_(model) {}

QSize ExplorerDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Keeps the width of the standard delegate and replaces the height alone.
    return {QStyledItemDelegate::sizeHint(option, index).width(), kRowHeight};
}

void ExplorerDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The background has to come first, as it would otherwise cover the cell's content.
    paintRowBackground(painter, option, index);
    const CellInk ink = CellInk::of(option);
    const bool dark = ink.environment().dark();
    const ExplorerRow& row = model_.row(index.row());
    // Takes 6 pixels off both sides: a column 100 pixels wide leaves 88 for the content.
    const QRectF cell = QRectF(option.rect).adjusted(kPadding, 0, -kPadding, 0);
    // The helpers below change the font, the pen and the render hints; the restore at the end
    // keeps these from leaking into the next cell.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QFont footnote = rampFont(PalvenorType::Style::footnote);
    const QFont body = rampFont(PalvenorType::Style::body, true);
    const QColor secondary = ink.text(CellColor::secondary);
    switch (ExplorerColumn(index.column())) {
        case ExplorerColumn::keyword: {
            QFont font = rampFont(PalvenorType::Style::body);
            font.setWeight(QFont::Medium);
            const QString term = QString::fromStdString(row.term.term);
            const QString tracked = QStringLiteral("Tracked");
            // Room for the chip and its gap is set aside before the term is measured, so a long
            // term is elided and the chip stays whole. With a cell of 200 and a chip of 50, the
            // term gets at most 144 pixels.
            const double chip = row.isTracked ? chipSize(tracked).width() + 6 : 0;
            const double width = std::min(QFontMetricsF(font).horizontalAdvance(term), cell.width() - chip);
            paintText(*painter, QRectF(cell.left(), cell.top(), width, cell.height()), term, font,
                      ink.text(CellColor::primary));
            if (row.isTracked) {
                const QSizeF size = chipSize(tracked);
                // The chip follows the visible end of the term, not the cell's right edge: after a
                // term 90 pixels wide it starts at 96.
                paintChip(*painter,
                          QRectF(QPointF(cell.left() + width + 6, cell.center().y() - size.height() / 2), size),
                          tracked, systemColor(SystemColor::green, dark), ink);
            }
            break;
        }
        case ExplorerColumn::popularity:
            if (const auto look = popularityLook(row)) {
                paintScoreBadge(*painter, cell, *look, body, ink);
            } else {
                paintText(*painter, cell, QStringLiteral("Score to see"), footnote, ink.text(CellColor::tertiary));
            }
            break;
        case ExplorerColumn::difficulty:
            if (const auto look = difficultyLook(row)) {
                paintScoreBadge(*painter, cell, *look, body, ink);
            } else {
                PendingCell::paint(*painter, cell, body, ink);
            }
            break;
        case ExplorerColumn::rank:
            // Pending means that there is no evaluation at all. Once there is one, its position
            // goes to the badge as it is, whatever it holds.
            if (row.evaluation) {
                paintRankBadge(*painter, cell, RankBadgeLook::of(row.evaluation->position), body, ink);
            } else {
                PendingCell::paint(*painter, cell, body, ink);
            }
            break;
        case ExplorerColumn::apps:
        case ExplorerColumn::source:
        case ExplorerColumn::category:
            // These three columns draw the model's display text, so their wording is decided in
            // the table model. The apps count differs in its font alone.
            paintText(
                *painter, cell, index.data().toString(),
                index.column() == int(ExplorerColumn::apps) ? rampFont(PalvenorType::Style::body, true) : footnote,
                secondary);
            break;
    }
    painter->restore();
}

// Follows the same cases as paint. A popularity cell without a badge has no help, while pending
// difficulty and rank cells explain themselves.
QString ExplorerDelegate::help(const QModelIndex& index) const {
    const ExplorerRow& row = model_.row(index.row());
    switch (ExplorerColumn(index.column())) {
        case ExplorerColumn::popularity:
            if (const auto look = popularityLook(row)) return look->help;
            return {};
        case ExplorerColumn::difficulty:
            if (const auto look = difficultyLook(row)) return look->help;
            return PendingCell::help;
        case ExplorerColumn::rank:
            return row.evaluation ? RankBadgeLook::of(row.evaluation->position).help : PendingCell::help;
        default: return {};
    }
}

bool ExplorerDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) {
    // Other help events and points outside the cells go to the standard handling; an invalid index
    // has row -1 and must not reach the row lookup in help.
    if (event->type() != QEvent::ToolTip || !index.isValid()) {
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    const QString text = help(index);
    if (text.isEmpty()) {
        // Moving from a cell with help to one without would otherwise leave the old tooltip
        // standing.
        QToolTip::hideText();
    } else {
        QToolTip::showText(event->globalPos(), plainToolTip(text), view);
    }
    return true;
}

}
