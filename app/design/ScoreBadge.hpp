#pragma once

#include <QRectF>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>

#include "kit/ui/KitEnvironment.hpp"
#include "kit/ui/PalvenorColor.hpp"
#include "models/KeywordScore.hpp"

class QPainter;

namespace kestravo {

// How a popularity or difficulty score is drawn in a cell: an estimate marked "≈", Apple's figure
// sealed, and a bar in the level colour.
struct ScoreBadgeLook {
    enum class Kind { difficulty, popularity };

    bool approximate = false;
    QString value;
    bool appleSeal = false;
    double barValue = 0;
    palvenor::SystemColor barColor = palvenor::SystemColor::green;
    QString help;

    static ScoreBadgeLook of(std::int64_t value, Kind kind, PopularitySource source,
                             std::optional<std::int64_t> cap = std::nullopt,
                             const std::optional<std::string>& capContext = std::nullopt);
};

// Draws the badge left-aligned and vertically centred in the rectangle, with its bar or without.
void paintScoreBadge(QPainter& painter, const QRectF& rect, const ScoreBadgeLook& look, bool showsBar,
                     const palvenor::KitEnvironment& environment);

// What stands where a score is not computed yet: "—" in the quaternary colour.
inline const QString kPendingText = QStringLiteral(u"\u2014");
inline const QString kPendingHelp = QStringLiteral("Appears after the next refresh");
void paintPendingCell(QPainter& painter, const QRectF& rect, const palvenor::KitEnvironment& environment);

}
