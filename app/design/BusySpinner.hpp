#pragma once

// A small indeterminate progress spinner: twelve spokes, the brightest turning; still with reduce
// motion. Hidden from assistive technology: the status it stands for carries the words.

#include <QTimer>
#include <QWidget>

namespace kestravo {

class BusySpinner : public QWidget {
    Q_OBJECT

public:
    explicit BusySpinner(double size = 14, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    double size_;
    int step_ = 0;
    QTimer timer_;
};

}
