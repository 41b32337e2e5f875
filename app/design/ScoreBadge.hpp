#pragma once

// The score cells of the keyword tables and the explorer: a popularity or difficulty score with
// its origin and a bar, and an own app's opportunity with its class. Pure looks plus painters,
// for delegates and for the small widgets other screens place.

#include <QFont>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>

#include "app/design/CellInk.hpp"
#include "app/format/KeywordCellText.hpp"
#include "kit/ui/KitEnvironment.hpp"
#include "models/AppKeywordInsight.hpp"
#include "models/KeywordScore.hpp"

class QPainter;

namespace kestravo {

struct ScoreBadgeLook {
    using Kind = ScoreKind;

    // "≈" before an estimated popularity.
    QString prefix;
    QString value;
    // Apple's seal after an Apple popularity.
    bool seal = false;
    // The bar's colour; none without a bar.
    std::optional<CellColor> bar;
    double barValue = 0;
    QString help;
    QString accessibleLabel;

    static ScoreBadgeLook of(std::int64_t value, Kind kind, PopularitySource source,
                             std::optional<std::int64_t> cap = std::nullopt,
                             std::optional<std::string> capContext = std::nullopt, bool showsBar = true);
};

// Popularity: red up to 14, yellow to 69, green from 70; difficulty the other way round at 40 and 65.
CellColor scoreLevelColor(ScoreBadgeLook::Kind kind, std::int64_t value);
void paintScoreBadge(QPainter& painter, const QRectF& rect, const ScoreBadgeLook& look, const QFont& font,
                     const CellInk& ink);

struct OpportunityBadgeLook {
    QString value;
    std::optional<QString> chip;
    CellColor chipColor = CellColor::secondary;

    static OpportunityBadgeLook of(std::int64_t opportunity, std::optional<OpportunityClassification> classification);
};

void paintOpportunityBadge(QPainter& painter, const QRectF& rect, const OpportunityBadgeLook& look, const QFont& font,
                           const CellInk& ink);

// A score badge on its own, one accessibility element named by its label.
class ScoreBadge : public QWidget {
    Q_OBJECT

public:
    explicit ScoreBadge(ScoreBadgeLook look, QWidget* parent = nullptr);

    const ScoreBadgeLook& look() const { return look_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ScoreBadgeLook look_;
};

}
