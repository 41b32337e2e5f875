/*
 * Turns scores into looks and paints them as a figure with optional marks around it.
 * ScoreBadgeLook::of settles prefix, seal, bar and help from the kind and source of a score;
 * paintScoreBadge then lays them out from left to right, moving x past each part it draws. The
 * opportunity badge follows the same split, with a chip in place of the bar. ScoreBadge wraps the
 * score painter in a widget whose look is fixed at construction.
 */
#include "app/design/ScoreBadge.hpp"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include "app/design/Chip.hpp"
#include "app/design/DesignKit.hpp"
#include "app/design/TextLines.hpp"
#include "app/design/MetricBar.hpp"
#include "kit/ui/PalvenorColor.hpp"
#include "kit/ui/PalvenorSymbols.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

constexpr double kBarWidth = 64;
// A narrower cell shortens the bar, down to this, before it leaves it out; the figure stays whole.
constexpr double kShortestBar = 16;
constexpr double kBarHeight = 5;
// The room kept for the figure and its marks, so that bars line up from row to row as long as
// these fit in it.
constexpr double kValueMinimum = 34;
constexpr double kOpportunityMinimum = 24;

}

// The two scales run in opposite directions: 50 is yellow on both, but 70 is green as a popularity
// and red as a difficulty.
CellColor scoreLevelColor(ScoreBadgeLook::Kind kind, std::int64_t value) {
    if (kind == ScoreBadgeLook::Kind::popularity) {
        return value <= 14 ? CellColor::red : value <= 69 ? CellColor::yellow : CellColor::green;
    }
    return value <= 40 ? CellColor::green : value <= 65 ? CellColor::yellow : CellColor::red;
}

ScoreBadgeLook ScoreBadgeLook::of(std::int64_t value, Kind kind, PopularitySource source,
                                  std::optional<std::int64_t> cap, std::optional<std::string> capContext,
                                  bool showsBar) {
    ScoreBadgeLook look;
    const bool popularity = kind == Kind::popularity;
    const bool apple = source == PopularitySource::apple;
    look.value = QString::number(value);
    // The sign and the seal exclude each other, and a difficulty gets neither, whatever its
    // source.
    look.prefix = popularity && !apple ? QStringLiteral("\u2248") : QString();
    look.seal = popularity && apple;
    // An empty bar is what tells the painter and sizeHint to leave it out; barValue is filled in
    // either way.
    if (showsBar) look.bar = scoreLevelColor(kind, value);
    look.barValue = static_cast<double>(value);
    look.help = QString::fromStdString(scoreHelp(kind, source));
    look.accessibleLabel = QString::fromStdString(scoreAccessibleLabel(kind, value, source));
    if (popularity && source == PopularitySource::estimatedCapped) {
        if (capContext) look.help += QStringLiteral(" for ") + QString::fromStdString(*capContext);
        // Without a cap there is no figure to name.
        if (cap) look.help += QStringLiteral(", so capped below %1").arg(*cap + 1);
    }
    return look;
}

void paintScoreBadge(QPainter& painter, const QRectF& rect, const ScoreBadgeLook& look, const QFont& font,
                     const CellInk& ink) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    double x = rect.left();
    // Kept because x moves on with each part, while the bar's column is counted from the left
    // edge.
    const double start = x;
    if (!look.prefix.isEmpty()) {
        painter.setFont(font);
        painter.setPen(ink.text(CellColor::tertiary));
        const double width = textWidth(font, look.prefix);
        drawTextLine(painter, QRectF(x, rect.top(), width, rect.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     look.prefix);
        x += width + 2;
    }
    // The figure is heavier than the prefix, so it is measured with this font and not with the one
    // passed in.
    QFont value = font;
    value.setWeight(QFont::Medium);
    painter.setFont(value);
    painter.setPen(ink.text(CellColor::primary));
    const double valueWidth = textWidth(value, look.value);
    drawTextLine(painter, QRectF(x, rect.top(), valueWidth, rect.height()), Qt::AlignLeft | Qt::AlignVCenter,
                 look.value);
    x += valueWidth + 2;
    if (look.seal) {
        const QFont caption = rampFont(PalvenorType::Style::caption);
        const double size = QFontMetricsF(caption).height();
        PalvenorSymbols::paint(painter, QStringLiteral("checkmark.seal.fill"),
                               QRectF(x, rect.center().y() - size / 2, size, size), ink.accent());
        x += size;
    }
    if (look.bar) {
        // With the left edge at 0, marks that end at 22 put the bar at 34 + 8 = 42, and marks that
        // end at 50 push it to 58.
        const double barLeft = std::max(x, start + kValueMinimum) + 8;
        // A bar that starts at 42 gets its full 64 in a cell 120 wide and 38 in one 80 wide. At 50
        // wide only 8 would remain, below the shortest bar, so none is drawn.
        const double barWidth = std::min(kBarWidth, rect.right() - barLeft);
        if (barWidth >= kShortestBar) {
            const QRectF bar(barLeft, rect.center().y() - kBarHeight / 2, barWidth, kBarHeight);
            paintMetricBar(painter, bar, look.barValue, cellColor(*look.bar, ink.environment()), ink.environment());
        }
    }
    painter.restore();
}

OpportunityBadgeLook OpportunityBadgeLook::of(std::int64_t opportunity,
                                              std::optional<OpportunityClassification> classification) {
    OpportunityBadgeLook look;
    look.value = QString::number(opportunity);
    // Without a class the badge is the figure alone; the chip stays empty and the painter skips
    // it.
    if (!classification) return look;
    // There is no default, so a class added without a case here would show its figure but no chip.
    switch (*classification) {
        case OpportunityClassification::sweetSpot:
            look.chip = QStringLiteral("Sweet spot");
            look.chipColor = CellColor::green;
            break;
        case OpportunityClassification::goodTarget:
            look.chip = QStringLiteral("Good target");
            look.chipColor = CellColor::blue;
            break;
        case OpportunityClassification::supporting:
            look.chip = QStringLiteral("Supporting");
            look.chipColor = CellColor::orange;
            break;
        case OpportunityClassification::skip:
            look.chip = QStringLiteral("Skip");
            look.chipColor = CellColor::secondary;
            break;
        case OpportunityClassification::brand:
            look.chip = QStringLiteral("Brand");
            look.chipColor = CellColor::purple;
            break;
    }
    return look;
}

void paintOpportunityBadge(QPainter& painter, const QRectF& rect, const OpportunityBadgeLook& look, const QFont& font,
                           const CellInk& ink) {
    painter.save();
    QFont value = font;
    value.setWeight(QFont::DemiBold);
    painter.setFont(value);
    painter.setPen(ink.text(CellColor::primary));
    // The minimum keeps the chips of short figures in one column. A figure of 24 and a chip 60
    // wide need 24 + 8 + 60 = 92; in a narrower cell only the figure is drawn.
    const double width = std::max(kOpportunityMinimum, textWidth(value, look.value));
    drawTextLine(painter, QRectF(rect.left(), rect.top(), width, rect.height()), Qt::AlignLeft | Qt::AlignVCenter,
                 look.value);
    // A chip that does not fit whole is left out rather than cut.
    if (const QSizeF size = look.chip ? chipSize(*look.chip) : QSizeF();
        look.chip && rect.left() + width + 8 + size.width() <= rect.right()) {
        paintChip(painter, QRectF(QPointF(rect.left() + width + 8, rect.center().y() - size.height() / 2), size),
                  *look.chip, cellColor(look.chipColor, ink.environment()), ink);
    }
    painter.restore();
}

ScoreBadge::ScoreBadge(ScoreBadgeLook look, QWidget* parent) : QWidget(parent), look_(std::move(look)) {
    setFont(rampFont(PalvenorType::Style::body, true));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Reads the member, since the parameter was moved from in the initializer list.
    setToolTip(plainToolTip(look_.help));
    setAccessibleName(look_.accessibleLabel);
}

QSize ScoreBadge::sizeHint() const {
    // The size comes from the constants and not from the text: 34 + 16 + 72 = 122 wide with a bar
    // and 50 without. The bar's 8 is the same gap that paintScoreBadge leaves before it, so the
    // two must change together.
    const double bar = look_.bar ? 8 + kBarWidth : 0;
    return {int(std::ceil(kValueMinimum + 16 + bar)), int(std::ceil(QFontMetricsF(font()).height()))};
}

void ScoreBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintScoreBadge(painter, rect(), look_, font(), KitEnvironment::of(this));
}

}
