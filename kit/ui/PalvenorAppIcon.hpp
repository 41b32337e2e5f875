#pragma once

#include <QWidget>

namespace palvenor {

// The application's icon, scaled smoothly into a square of the given side; an application without
// an icon gets the generic one.
class PalvenorAppIcon : public QWidget {
    Q_OBJECT

public:
    explicit PalvenorAppIcon(int side, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace palvenor
