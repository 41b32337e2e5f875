#pragma once

#include <QScrollArea>

namespace kestravo {

// A column of content that scrolls, without a frame, its content as wide as the view. It takes the
// keyboard focus, so that keys scroll content that holds no control of its own, and then, as
// every control that takes it, shows the kit's focus ring and has a name to be announced by.
class ScrollColumn : public QScrollArea {
    Q_OBJECT

public:
    ScrollColumn(const QString& accessibleName, QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* ring_;
};

}
