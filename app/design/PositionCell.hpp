#pragma once

// The rank cells of the keyword tables: a search position with its change, a change alone, and
// the stand-in for a score not computed yet. Pure looks plus painters.

#include <QFont>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <optional>

#include "app/design/ScoreBadge.hpp"

class QPainter;

namespace kestravo {

struct ChangeCellLook {
    // An arrow and the distance moved; otherwise the dash alone.
    bool moved = false;
    bool up = false;
    QString text;
    CellColor color = CellColor::quaternary;
    QString help;

    static ChangeCellLook of(std::optional<std::int64_t> change);
};

double changeCellWidth(const ChangeCellLook& look);
void paintChangeCell(QPainter& painter, const QRectF& rect, const ChangeCellLook& look, const CellInk& ink);

struct PositionCellLook {
    QString text;
    bool semibold = false;
    CellColor color = CellColor::primary;
    QString help;
    // Only when there is a change to show.
    std::optional<ChangeCellLook> change;

    static PositionCellLook of(std::optional<std::int64_t> position, std::optional<std::int64_t> change);
};

void paintPositionCell(QPainter& painter, const QRectF& rect, const PositionCellLook& look, const QFont& font,
                       const CellInk& ink);

namespace PendingCell {
inline const QString text = QStringLiteral("\u2014");
inline const QString help = QStringLiteral("Appears after the next refresh");
void paint(QPainter& painter, const QRectF& rect, const QFont& font, const CellInk& ink);
}

}
