#pragma once

#include <QWidget>

namespace kestravo {

// A hairline across a sheet or a screen, in the separator colour.
class Divider : public QWidget {
    Q_OBJECT

public:
    explicit Divider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}
