#pragma once

#include <QRectF>
#include <QWidget>

#include <cstdint>
#include <optional>

#include "app/design/CellInk.hpp"
#include "kit/ui/KitEnvironment.hpp"
#include "kit/ui/PalvenorColor.hpp"

class QPainter;

namespace kestravo {

// How a search position is drawn: a medal for the first three places, "#" before the others,
// "–" when not ranked.
struct RankBadgeLook {
    enum class Glyph { medal, hash };

    Glyph glyph = Glyph::hash;
    palvenor::SystemColor glyphColor = palvenor::SystemColor::tertiaryLabel;
    QString number;
    bool semibold = false;
    palvenor::SystemColor numberColor = palvenor::SystemColor::label;
    QString help;

    static RankBadgeLook of(std::optional<std::int64_t> position);
};

// The width the badge needs in the font it is drawn with.
double rankBadgeWidth(const RankBadgeLook& look, const QFont& font);
// Draws the badge left-aligned and vertically centred in the rectangle (for table delegates too).
void paintRankBadge(QPainter& painter, const QRectF& rect, const RankBadgeLook& look, const QFont& font,
                    const CellInk& ink);

class RankBadge : public QWidget {
    Q_OBJECT

public:
    explicit RankBadge(std::optional<std::int64_t> position, QWidget* parent = nullptr);

    const RankBadgeLook& look() const { return look_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RankBadgeLook look_;
};

}
