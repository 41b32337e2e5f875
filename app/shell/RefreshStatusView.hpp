#pragma once

// The toolbar's refresh button: starts a pass on demand (forced with Alt held, or Ctrl+Alt+R),
// shows the running pass's count in place of its icon, says beside them what holds rankings back
// (offline, keywords waiting to retry), and tells in its help when rankings were last updated.
// It keeps no state: all of it is the environment's.

#include <QTimer>
#include <QWidget>

#include <cstdint>

class QAbstractButton;
class QLabel;
class QShortcut;
class QStackedLayout;

namespace kestravo {

class AppEnvironment;

class RefreshStatusView : public QWidget {
    Q_OBJECT

public:
    explicit RefreshStatusView(AppEnvironment& env, QWidget* parent = nullptr);

    // A pass now, forced or not, behind any running one.
    void refresh(bool force);

    QAbstractButton* button() const { return button_; }
    QWidget* countCapsule() const { return capsule_; }
    QLabel* countLabel() const { return count_; }
    // Beside the button or the count, hidden while it has nothing to say.
    QLabel* noteLabel() const { return note_; }
    QString helpText() const;
    // As large as what it shows now: the note, and the button or the count.
    QSize sizeHint() const override;

private:
    void refreshState();
    QSize pageSize() const;

    AppEnvironment& env_;
    QLabel* note_;
    QWidget* pages_;
    QStackedLayout* stack_;
    QAbstractButton* button_;
    QWidget* capsule_;
    QLabel* count_;
    QShortcut* shortcut_;
    QShortcut* forcedShortcut_;
    QTimer countThrottle_;
    std::int64_t widestCount_ = -1;
    QString shownHelp_;
};

}
