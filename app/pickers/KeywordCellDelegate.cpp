/*
 * Paints a table cell as a score badge, a rank badge or position text, by the Cell kind fixed at
 * construction, so a delegate serves columns of one kind. paint() draws the row background, then
 * reads the number from the index and takes its colours from a CellInk made from the option.
 * sizeHint() sets the width by the same kind.
 */
#include "app/pickers/KeywordCellDelegate.hpp"

#include <QApplication>
#include <QPainter>

#include "app/design/CellInk.hpp"
#include "app/design/DesignKit.hpp"
#include "app/design/RankBadge.hpp"
#include "app/design/ScoreBadge.hpp"
#include "app/pickers/KeywordCellRoles.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

constexpr double kInset = 4;
// The width of a score's value and of its bar, as the keyword table draws them.
constexpr double kScoreWidth = 34 + 8 + 64;

void paintText(QPainter& painter, const QRectF& cell, const QString& text, const QFont& font, const QColor& color) {
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, text);
}

}

KeywordCellDelegate::KeywordCellDelegate(Cell cell, QObject* parent) : RowDelegate(parent), cell_(cell) {}

void KeywordCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    paintRowBackground(painter, option, index);
    const CellInk ink = CellInk::of(option);
    const QRectF cell = QRectF(option.rect).adjusted(kInset, 0, -kInset, 0);
    const QVariant value = index.data(KeywordCellRole::value);
    // An invalid variant would convert to 0, so absence is kept apart here; otherwise a missing
    // score would be drawn as a score of 0 instead of the pending text.
    const std::optional<std::int64_t> number =
        value.isValid() ? std::optional<std::int64_t>(value.toLongLong()) : std::nullopt;
    const QFont body = rampFont(PalvenorType::Style::body, true);

    // The view uses one painter for many cells, so the font, pen and antialiasing set below must
    // not carry over to the next one.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    switch (cell_) {
        case Cell::popularity:
        case Cell::difficulty:
            if (number) {
                const auto kind =
                    cell_ == Cell::popularity ? ScoreBadgeLook::Kind::popularity : ScoreBadgeLook::Kind::difficulty;
                const auto source = static_cast<PopularitySource>(index.data(KeywordCellRole::source).toInt());
                paintScoreBadge(*painter, cell, ScoreBadgeLook::of(*number, kind, source), body, ink);
            } else {
                paintText(*painter, cell, QString::fromUtf8(kPendingText), body, ink.text(CellColor::quaternary));
            }
            break;
        case Cell::rank: paintRankBadge(*painter, cell, RankBadgeLook::of(number), body, ink); break;
        case Cell::position: {
            QFont font = body;
            // Positions up to 10 are semi-bold: 10 is, 11 is not. The check for a number comes
            // first because a missing one cannot be dereferenced.
            font.setWeight(number && *number <= 10 ? QFont::DemiBold : QFont::Normal);
            paintText(*painter, cell, QString::fromStdString(positionText(number)), font,
                      ink.text(number ? CellColor::primary : CellColor::tertiary));
            break;
        }
    }
    painter->restore();
}

QSize KeywordCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const bool score = cell_ == Cell::popularity || cell_ == Cell::difficulty;
    // Scores get 2 * 4 + 106 = 114 pixels, the other kinds 2 * 4 + 36 = 44; the height stays the
    // base class's.
    size.setWidth(static_cast<int>(2 * kInset + (score ? kScoreWidth : 36)));
    return size;
}

}
