#pragma once

#include <QString>
#include <QWidget>

#include <optional>
#include <utility>

#include "kit/ui/KitEnvironment.hpp"

namespace palvenor {
class KitLabel;
}

namespace kestravo {

// One summary figure of the ratings screen, centred: its change line (an arrow and the change,
// green up, red down; a blank line without one), the value and the title.
class RatingsTileView : public QWidget {
    Q_OBJECT

public:
    RatingsTileView(const QString& title, palvenor::Paint valueColor, QWidget* parent = nullptr);

    // The change is its text and whether it is up.
    void showFigure(const QString& value, const std::optional<std::pair<QString, bool>>& change);
    QString valueText() const;
    QString changeText() const;

private:
    palvenor::KitLabel* change_;
    palvenor::KitLabel* value_;
};

}
