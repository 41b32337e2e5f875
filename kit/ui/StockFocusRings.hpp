#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace palvenor {

class StockFocusRing;

// Rings the keyboard's focus on the desktop's stock controls, which do not draw the kit's ring
// themselves: text fields and text areas, spin boxes, pop-up buttons, check boxes, push and tool
// buttons, sliders, the current tab of a tab bar, the section of a sortable header the keyboard is
// on, and an item view while it has no current item for its rows to ring (an empty table). The
// application installs it once, at launch.
class StockFocusRings : public QObject {
    Q_OBJECT

public:
    static void install();

    // A field set in a bed of its own (a rounded fill holding the field and its symbols) is
    // ringed around the bed, the shape the user sees as the field.
    static void setBed(QWidget* bed, double radius);

private:
    explicit StockFocusRings(QObject* parent);
    void follow(QWidget* focus);

    QPointer<StockFocusRing> ring_;
};

} // namespace palvenor
