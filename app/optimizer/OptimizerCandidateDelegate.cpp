/*
 * Paints one candidate row from the model's roles and derives its height from the term font. The
 * layout closes in from both sides: the style's check indicator and the coverage mark fix the left
 * edge, the known scores are taken off the right, and the term is elided into what remains.
 */
#include "app/optimizer/OptimizerCandidateDelegate.hpp"

#include <QPainter>

#include <cmath>

#include "app/design/CellInk.hpp"
#include "app/design/DesignKit.hpp"
#include "app/optimizer/OptimizerCandidateListModel.hpp"
#include "kit/ui/PalvenorSymbols.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

constexpr double kSpacing = 8;
constexpr double kPadding = 5;
constexpr double kScoreWidth = 34;

QFont termFont() { return rampFont(PalvenorType::Style::body); }

QFont scoreFont() {
    QFont font = rampFont(PalvenorType::Style::body, true);
    font.setWeight(QFont::Medium);
    return font;
}

// A score as the keyword cells show it without a bar: the value, after "≈" for an estimate.
// Drawn leading-aligned in its rectangle.
void paintScore(QPainter& painter, const QRectF& rect, const QVariant& value, bool estimate, const CellInk& ink) {
    double left = rect.left();
    if (estimate) {
        const QString approx = QStringLiteral(u"\u2248");
        painter.setFont(termFont());
        painter.setPen(ink.text(CellColor::tertiary));
        painter.drawText(QRectF(left, rect.top(), rect.width(), rect.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         approx);
        // The value starts after the sign's own width plus a small gap, so an estimate's digits
        // sit further right than those of a plain score.
        left += QFontMetricsF(termFont()).horizontalAdvance(approx) + 2;
    }
    painter.setFont(scoreFont());
    painter.setPen(ink.text(CellColor::primary));
    painter.drawText(QRectF(left, rect.top(), rect.right() - left, rect.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::number(value.toLongLong()));
}

}

QSize OptimizerCandidateDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // Rounded up so that the text is not cut: a line height of 17.2 plus 2 * 5 gives 27.2, hence
    // 28.
    return {option.rect.width(), int(std::ceil(QFontMetricsF(termFont()).height() + 2 * kPadding))};
}

void OptimizerCandidateDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const {
    // The background goes first, beneath everything else, and the option it returns is the one the
    // style needs to locate the check indicator.
    const QStyleOptionViewItem background = paintRowBackground(painter, option, index);
    const QStyle* style = option.widget->style();
    const QRectF check = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &background, option.widget);

    const CellInk ink = CellInk::of(option);
    const bool dark = ink.environment().dark();
    // Content begins one gap after the check indicator and ends one gap before the row's edge. For
    // a row from 0 to 300 whose indicator ends at 20, the area runs from 28 to 292.
    const QRectF area = QRectF(option.rect).adjusted(check.right() - option.rect.left() + kSpacing, 0, -kSpacing, 0);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    const double mark = QFontMetricsF(termFont()).height() * 0.85;
    const bool covered = index.data(OptimizerCandidateListModel::CoveredRole).toBool();
    PalvenorSymbols::paint(*painter, covered ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
                           QRectF(area.left(), area.center().y() - mark / 2, mark, mark),
                           covered ? systemColor(SystemColor::green, dark)
                                   : withOpacity(systemColor(SystemColor::secondaryLabel, dark), 0.5));

    double trailing = area.right();
    // Listed from the right edge inwards: difficulty is outermost, popularity stands to its left
    // and alone carries the estimate sign.
    const std::pair<int, bool> scores[] = {{OptimizerCandidateListModel::DifficultyRole, false},
                                           {OptimizerCandidateListModel::PopularityRole, true}};
    for (const auto& [role, estimate] : scores) {
        const QVariant value = index.data(role);
        // An unknown score takes no room. With the area ending at 292, difficulty takes 258 to 292
        // and popularity 216 to 250; without a difficulty, popularity moves out to 258 to 292.
        if (!value.isValid()) continue;
        trailing -= kScoreWidth;
        paintScore(*painter, QRectF(trailing, area.top(), kScoreWidth, area.height()), value, estimate, ink);
        trailing -= kSpacing;
    }

    const double left = area.left() + mark + kSpacing;
    const QFontMetricsF metrics(termFont());
    painter->setFont(termFont());
    painter->setPen(ink.text(CellColor::primary));
    // In a very narrow row the scores can pass the term's left edge; the clamp then gives zero
    // width instead of a negative one.
    painter->drawText(QRectF(left, area.top(), std::max(0.0, trailing - left), area.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      metrics.elidedText(index.data().toString(), Qt::ElideRight, std::max(0.0, trailing - left)));
    painter->restore();
}

}
