#pragma once

#include <QWidget>

namespace kestravo {

// The dimming laid over a window while a sheet is up over it, so that the sheet stands apart
// from what lies beneath whether or not the window manager frames it. It covers the whole window,
// follows its size and lets every event through.
class SheetScrim : public QWidget {
    Q_OBJECT

public:
    explicit SheetScrim(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

}
