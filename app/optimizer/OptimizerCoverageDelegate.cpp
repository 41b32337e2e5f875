/*
 * Paints one coverage row: a mark, the term, an optional "Exact phrase" chip and a trailing part.
 * That trailing part holds the field chips of a covered term or the missing text of an uncovered
 * one. It is placed first and moves the right limit inwards, then the term is elided to fit
 * between the mark and that limit, leaving room for the phrase chip.
 */
#include "app/optimizer/OptimizerCoverageDelegate.hpp"

#include <QPainter>

#include <cmath>

#include "app/design/Chip.hpp"
#include "app/design/DesignKit.hpp"
#include "app/optimizer/OptimizerCoverageListModel.hpp"
#include "kit/ui/PalvenorSymbols.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

constexpr double kSpacing = 8;
constexpr double kChipSpacing = 4;
constexpr double kPadding = 3;

QFont rowFont() { return rampFont(PalvenorType::Style::callout); }
QFont missingFont() { return rampFont(PalvenorType::Style::footnote); }

}

// The taller of a text line and a sample chip, plus padding above and below, so both kinds of row
// get the same height. A text line of 16 and a chip of 19 give 19 + 2 * 3 = 25.
int OptimizerCoverageDelegate::rowHeight() {
    return int(std::ceil(std::max(QFontMetricsF(rowFont()).height(), chipSize(QStringLiteral("Title")).height()) +
                         2 * kPadding));
}

QSize OptimizerCoverageDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), rowHeight()};
}

void OptimizerCoverageDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    const KitEnvironment environment = KitEnvironment::of(option.widget);
    const bool dark = environment.dark();
    const QRectF area = QRectF(option.rect).adjusted(0, kPadding, 0, -kPadding);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    const bool covered = index.data(OptimizerCoverageListModel::CoveredRole).toBool();
    const double mark = QFontMetricsF(rowFont()).height() * 0.85;
    PalvenorSymbols::paint(*painter, covered ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("xmark.circle"),
                           QRectF(area.left(), area.center().y() - mark / 2, mark, mark),
                           systemColor(covered ? SystemColor::green : SystemColor::red, dark));

    // The trailing part first, so that the term gives way to it.
    double trailing = area.right();
    if (covered) {
        const QStringList fields = index.data(OptimizerCoverageListModel::FieldsRole).toStringList();
        const QColor tint = systemColor(SystemColor::secondary, dark);
        // Walked backwards because chips are placed from the right edge, which makes them read in
        // list order. With the edge at 300 and chips 40 and 50 wide, the second takes 250 to 300
        // and the first 206 to 246.
        for (auto field = fields.rbegin(); field != fields.rend(); ++field) {
            const QSizeF size = chipSize(*field);
            trailing -= size.width();
            paintChip(*painter, QRectF(QPointF(trailing, area.center().y() - size.height() / 2), size), *field, tint,
                      environment);
            trailing -= kChipSpacing;
        }
    } else {
        const QString missing = index.data(OptimizerCoverageListModel::MissingRole).toString();
        const QFontMetricsF metrics(missingFont());
        // Capped at half the row so that a long text leaves room for the term: in a row 300 wide,
        // a text of 200 is elided to 150.
        const double width = std::min(metrics.horizontalAdvance(missing), area.width() / 2);
        trailing -= width;
        painter->setFont(missingFont());
        painter->setPen(systemColor(SystemColor::secondaryLabel, dark));
        painter->drawText(QRectF(trailing, area.top(), width, area.height()), Qt::AlignRight | Qt::AlignVCenter,
                          metrics.elidedText(missing, Qt::ElideRight, width));
    }
    trailing -= kSpacing;

    double left = area.left() + mark + kSpacing;
    const bool exact = index.data(OptimizerCoverageListModel::ExactPhraseRole).toBool();
    const QString exactText = QStringLiteral("Exact phrase");
    // The phrase chip and its gap are reserved before the term is elided; otherwise a long term
    // would push the chip into the trailing part.
    const double exactWidth = exact ? chipSize(exactText).width() + kSpacing : 0;
    const QFontMetricsF metrics(rowFont());
    const QString term =
        metrics.elidedText(index.data().toString(), Qt::ElideRight, std::max(0.0, trailing - left - exactWidth));
    painter->setFont(rowFont());
    painter->setPen(systemColor(SystemColor::label, dark));
    painter->drawText(QRectF(left, area.top(), trailing - left, area.height()), Qt::AlignLeft | Qt::AlignVCenter, term);
    if (exact) {
        // Measured on the elided term, so the chip follows the text as drawn. With left at 24,
        // trailing at 194 and a chip of 70, the term gets at most 194 - 24 - 78 = 92, and the chip
        // then runs from 124 to 194.
        left += metrics.horizontalAdvance(term) + kSpacing;
        const QSizeF size = chipSize(exactText);
        paintChip(*painter, QRectF(QPointF(left, area.center().y() - size.height() / 2), size), exactText,
                  appAccentColor().resolve(environment), environment);
    }
    painter->restore();
}

}
