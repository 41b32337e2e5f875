#include "app/design/ScoreBadge.hpp"

#include <QPainter>

#include "app/design/DesignKit.hpp"
#include "app/design/MetricBar.hpp"
#include "kit/ui/PalvenorSymbols.hpp"

namespace kestravo {

using namespace palvenor;

namespace {

constexpr double kInnerSpacing = 2;
constexpr double kBarGap = 8;
constexpr double kValueWidth = 34;
constexpr double kBarWidth = 64;

QFont valueFont() {
    QFont font = rampFont(PalvenorType::Style::body, true);
    font.setWeight(QFont::Medium);
    return font;
}

}

ScoreBadgeLook ScoreBadgeLook::of(std::int64_t value, Kind kind, PopularitySource source,
                                  std::optional<std::int64_t> cap, const std::optional<std::string>& capContext) {
    ScoreBadgeLook look;
    look.value = QString::number(value);
    look.barValue = double(value);
    if (kind == Kind::difficulty) {
        look.barColor = value <= 40 ? SystemColor::green : (value <= 65 ? SystemColor::yellow : SystemColor::red);
        look.help = QStringLiteral(u"How hard it is to reach the top 10 (1\u2013100)");
        return look;
    }
    look.approximate = source != PopularitySource::apple;
    look.appleSeal = source == PopularitySource::apple;
    look.barColor = value <= 14 ? SystemColor::red : (value <= 69 ? SystemColor::yellow : SystemColor::green);
    switch (source) {
        case PopularitySource::estimated:
            look.help = QStringLiteral(u"Estimated search popularity (1\u2013100, log scale)");
            break;
        case PopularitySource::apple: look.help = QStringLiteral(u"Apple's search popularity (1\u2013100)"); break;
        case PopularitySource::estimatedCapped:
            look.help = QStringLiteral("Estimated. Not in Apple's top terms");
            if (capContext) look.help += QStringLiteral(" for ") + QString::fromStdString(*capContext);
            if (cap) look.help += QStringLiteral(", so capped below ") + QString::number(*cap + 1);
            break;
    }
    return look;
}

void paintScoreBadge(QPainter& painter, const QRectF& rect, const ScoreBadgeLook& look, bool showsBar,
                     const KitEnvironment& environment) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = environment.dark();
    const QFont font = valueFont();
    const QFontMetricsF metrics(font);
    double x = rect.left();
    painter.setFont(font);
    if (look.approximate) {
        const QString mark = QStringLiteral(u"\u2248");
        painter.setPen(systemColor(SystemColor::tertiaryLabel, dark));
        painter.drawText(QRectF(x, rect.top(), rect.width(), rect.height()), Qt::AlignLeft | Qt::AlignVCenter, mark);
        x += metrics.horizontalAdvance(mark) + kInnerSpacing;
    }
    painter.setPen(systemColor(SystemColor::label, dark));
    painter.drawText(QRectF(x, rect.top(), rect.right() - x, rect.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     look.value);
    x += metrics.horizontalAdvance(look.value) + kInnerSpacing;
    if (look.appleSeal) {
        const double size = QFontMetricsF(rampFont(PalvenorType::Style::caption)).height();
        PalvenorSymbols::paint(painter, QStringLiteral("checkmark.seal.fill"),
                               QRectF(x, rect.center().y() - size / 2, size, size),
                               appAccentColor().resolve(environment));
        x += size;
    }
    if (showsBar) {
        const double barLeft = std::max(x, rect.left() + kValueWidth) + kBarGap;
        paintMetricBar(painter, QRectF(barLeft, rect.top(), std::min(kBarWidth, rect.right() - barLeft), rect.height()),
                       look.barValue, systemColor(look.barColor, dark), environment);
    }
    painter.restore();
}

void paintPendingCell(QPainter& painter, const QRectF& rect, const KitEnvironment& environment) {
    painter.save();
    painter.setFont(rampFont(PalvenorType::Style::body));
    painter.setPen(systemColor(SystemColor::quaternaryLabel, environment.dark()));
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, kPendingText);
    painter.restore();
}

}
