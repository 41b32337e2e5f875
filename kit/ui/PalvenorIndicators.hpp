#pragma once

#include "kit/ui/FirstAppearanceModifier.hpp"
#include "kit/ui/KitEnvironment.hpp"
#include "kit/ui/Motion.hpp"

#include <QObject>
#include <QWidget>

#include <functional>

namespace palvenor {

// A dot whose halo grows to twice its diameter and fades, over and over; a plain dot with
// reduce motion.
class PalvenorPulseDot : public QWidget {
    Q_OBJECT

public:
    PalvenorPulseDot(const QColor& color, double size, QWidget* parent = nullptr);

    bool isPulsing() const { return pulse_ != 0; }
    // The halo's scale (of twice the dot's size) and opacity being drawn now.
    double haloScale() const;
    double haloOpacity() const;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
    double size_;
    double phase_ = 0;
    quint64 pulse_ = 0;
};

// A check mark that pops in at each change of a counter and fades out 1.2 s later.
class PalvenorCheckPop : public QWidget {
    Q_OBJECT

public:
    PalvenorCheckPop(int trigger, const QColor& color, QWidget* parent = nullptr);

    int trigger() const { return trigger_; }
    void setTrigger(int trigger);
    bool isShown() const { return shown_; }
    double opacity() const;
    double scale() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setShown(bool shown);

    int trigger_;
    QColor color_;
    bool shown_ = false;
    AnimatedValue progress_;
};

// A number that rolls to each new value; a new format alone changes the text at once.
class PalvenorRollingNumber : public QWidget {
    Q_OBJECT

public:
    using Format = std::function<QString(double)>;

    PalvenorRollingNumber(double value, Format format, QWidget* parent = nullptr);

    double value() const { return value_; }
    void setValue(double value);
    void setFormat(Format format);
    QString text() const { return format_(value_); }
    bool isRolling() const { return roll_.isAnimating(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double value_;
    Format format_;
    QString previousText_;
    AnimatedValue roll_;
};

// Fades a widget in and slides it up 10 points when it first comes on screen, 0.04 s later per
// place in its group (at most 0.48 s).
class PalvenorAppearModifier : public FirstAppearanceModifier {
    Q_OBJECT

public:
    PalvenorAppearModifier(QWidget* widget, int index);

    static double delayFor(int index);

protected:
    Animation animation(const KitEnvironment& environment) const override;
    HazelEffect::Transform transform(double progress, const KitEnvironment& environment) const override;

private:
    int index_;
};

PalvenorAppearModifier* palvenorAppear(QWidget* widget, int index);
// Kept for its place in a view tree; draws nothing.
QWidget* palvenorShimmer(QWidget* widget);

// A clear background that lets every click through to what lies behind it.
class PalvenorGlowBackground : public QWidget {
    Q_OBJECT

public:
    explicit PalvenorGlowBackground(QWidget* parent = nullptr);
};

} // namespace palvenor
