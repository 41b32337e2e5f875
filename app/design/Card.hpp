#pragma once

#include <QWidget>

#include <optional>

class QBoxLayout;
class QLabel;

namespace kestravo {

// A titled section on the card surface: a header row (an optional symbol, the title, the
// accessory at the trailing end) over the content, padded 14 points, as wide as it is allowed.
// Where the title and the accessory don't fit side by side, the accessory moves under the title.
class Card : public QWidget {
    Q_OBJECT

public:
    Card(const QString& title, std::optional<QString> systemImage, QWidget* accessory, QWidget* content,
         QWidget* parent = nullptr);

    QLabel* titleLabel() const { return title_; }
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool accessoryBesideTitle() const;
    int titleWidth() const;
    void placeAccessory();

    QLabel* title_;
    QWidget* symbol_ = nullptr;
    QWidget* accessory_;
    QWidget* content_;
    QBoxLayout* column_;
    QBoxLayout* header_;
    QBoxLayout* under_;
};

}
