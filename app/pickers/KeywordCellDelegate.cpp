#include "app/pickers/KeywordCellDelegate.hpp"

#include <QApplication>
#include <QPainter>

#include "app/design/DesignKit.hpp"
#include "app/design/MetricBar.hpp"
#include "app/design/RankBadge.hpp"
#include "app/pickers/KeywordCellRoles.hpp"
#include "kit/ui/PalvenorSymbols.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

constexpr double kInset = 4;
constexpr double kValueWidth = 34;
constexpr double kBarSpacing = 8;
constexpr double kBarWidth = 64;
constexpr double kGlyphSpacing = 2;

// Draws the text from the left edge of `rect` onwards and moves that edge past it.
void drawRun(QPainter& painter, QRectF& rect, const QString& text, const QFont& font, const QColor& color) {
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, text);
    rect.setLeft(rect.left() + QFontMetricsF(font).horizontalAdvance(text) + kGlyphSpacing);
}

void paintScore(QPainter& painter, const QRectF& cell, ScoreKind kind, std::int64_t value, PopularitySource source,
                const KitEnvironment& environment) {
    const bool dark = environment.dark();
    const QFont body = rampFont(PalvenorType::Style::body, true);
    QFont medium = body;
    medium.setWeight(QFont::Medium);
    QRectF rest = cell;
    const bool apple = source == PopularitySource::apple;
    if (kind == ScoreKind::popularity && !apple) {
        drawRun(painter, rest, QStringLiteral(u"\u2248"), body, systemColor(SystemColor::tertiaryLabel, dark));
    }
    drawRun(painter, rest, QString::number(value), medium, systemColor(SystemColor::label, dark));
    if (kind == ScoreKind::popularity && apple) {
        const double size = QFontMetricsF(rampFont(PalvenorType::Style::caption)).height();
        PalvenorSymbols::paint(painter, QStringLiteral("checkmark.seal.fill"),
                               QRectF(rest.left(), cell.center().y() - size / 2, size, size),
                               appAccentColor().resolve(environment));
        rest.setLeft(rest.left() + size + kGlyphSpacing);
    }
    const double barLeft = std::max(rest.left(), cell.left() + kValueWidth) + kBarSpacing - kGlyphSpacing;
    const QRectF bar(barLeft, cell.top(), std::min(kBarWidth, cell.right() - barLeft), cell.height());
    if (bar.width() > 0) {
        paintMetricBar(painter, bar, static_cast<double>(value), systemColor(scoreLevelColor(kind, value), dark),
                       environment);
    }
}

void paintText(QPainter& painter, const QRectF& cell, const QString& text, const QFont& font, const QColor& color) {
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, text);
}

}

SystemColor scoreLevelColor(ScoreKind kind, std::int64_t value) {
    if (kind == ScoreKind::popularity) {
        if (value <= 14) return SystemColor::red;
        return value <= 69 ? SystemColor::yellow : SystemColor::green;
    }
    if (value <= 40) return SystemColor::green;
    return value <= 65 ? SystemColor::yellow : SystemColor::red;
}

KeywordCellDelegate::KeywordCellDelegate(Cell cell, QObject* parent) : QStyledItemDelegate(parent), cell_(cell) {}

void KeywordCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    const KitEnvironment environment = KitEnvironment::of(widget);
    const bool dark = environment.dark();
    const QRectF cell = QRectF(option.rect).adjusted(kInset, 0, -kInset, 0);
    const QVariant value = index.data(KeywordCellRole::value);
    const std::optional<std::int64_t> number =
        value.isValid() ? std::optional<std::int64_t>(value.toLongLong()) : std::nullopt;
    const QFont body = rampFont(PalvenorType::Style::body, true);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    switch (cell_) {
        case Cell::popularity:
        case Cell::difficulty:
            if (number) {
                const auto kind = cell_ == Cell::popularity ? ScoreKind::popularity : ScoreKind::difficulty;
                const auto source = static_cast<PopularitySource>(index.data(KeywordCellRole::source).toInt());
                paintScore(*painter, cell, kind, *number, source, environment);
            } else {
                paintText(*painter, cell, QString::fromUtf8(kPendingText), body,
                          systemColor(SystemColor::quaternaryLabel, dark));
            }
            break;
        case Cell::rank: paintRankBadge(*painter, cell, RankBadgeLook::of(number), body, environment); break;
        case Cell::position: {
            QFont font = body;
            font.setWeight(number && *number <= 10 ? QFont::DemiBold : QFont::Normal);
            paintText(*painter, cell, QString::fromStdString(positionText(number)), font,
                      systemColor(number ? SystemColor::label : SystemColor::tertiaryLabel, dark));
            break;
        }
    }
    painter->restore();
}

QSize KeywordCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const bool score = cell_ == Cell::popularity || cell_ == Cell::difficulty;
    size.setWidth(static_cast<int>(2 * kInset + (score ? kValueWidth + kBarSpacing + kBarWidth : 36)));
    return size;
}

}
