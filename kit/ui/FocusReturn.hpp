#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

class QWidget;

namespace palvenor {

// When a window opened from another one closes (a sheet, a dialog, a pop-up, a secondary window),
// the keyboard's focus goes back to the control that had it when the window opened, in a window
// that is active again. A window manager activates some window when one closes, though not always
// the one the user came from; without one no window was active, and keys went nowhere until a
// click. The application installs it once, at launch.
class FocusReturn : public QObject {
    Q_OBJECT

public:
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FocusReturn(QObject* parent);
    static void giveBack(const QPointer<QWidget>& opener);

    // For each open window, the control that had the focus when it opened.
    QHash<QObject*, QPointer<QWidget>> openers_;
};

} // namespace palvenor
