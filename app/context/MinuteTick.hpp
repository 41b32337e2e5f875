#pragma once

// The beat of every text on screen that tells a time relative to now ("3 min. ago", "Updated 5
// minutes ago"): once a minute it asks them to say it again from the current time. One per run,
// in the context, so that they all move on together and none keeps a timer of its own.

#include <QObject>
#include <QTimer>

namespace kestravo {

class MinuteTick : public QObject {
    Q_OBJECT

public:
    static constexpr int kIntervalMs = 60'000;

    explicit MinuteTick(QObject* parent = nullptr);

    // Tells every follower now: the timer calls it, and tests call it after moving their clock.
    void tick() { Q_EMIT ticked(); }

Q_SIGNALS:
    void ticked();

private:
    QTimer timer_;
};

}
