#pragma once

#include <QWidget>

#include <optional>

class QLabel;

namespace kestravo {

// A titled section on the card surface: a header row (an optional symbol, the title, the
// accessory at the trailing end) over the content, padded 14 points, as wide as it is allowed.
class Card : public QWidget {
    Q_OBJECT

public:
    Card(const QString& title, std::optional<QString> systemImage, QWidget* accessory, QWidget* content,
         QWidget* parent = nullptr);

    QLabel* titleLabel() const { return title_; }

private:
    QLabel* title_;
};

}
