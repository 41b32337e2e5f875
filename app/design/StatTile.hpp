#pragma once

#include <QWidget>

#include <optional>

#include "kit/ui/KitEnvironment.hpp"

class QLabel;

namespace palvenor {
class KitLabel;
}

namespace kestravo {

// A value that shrinks (to 70 % at most) rather than be cut when its space is short.
class FittedValue : public QWidget {
    Q_OBJECT

public:
    FittedValue(const QString& text, const QFont& font, palvenor::Paint color, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    void setText(const QString& text, palvenor::Paint color);
    // The scale the text is drawn at in a given width: 1 when it fits, never below 0.7.
    double scaleFor(double width) const;
    // The font the text is drawn with in a given width.
    QFont fontFor(double width) const;
    // The text as drawn at the present width: elided where even its smallest size cannot fit.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QFont font_;
    palvenor::Paint color_;
};

// A summary figure on the card surface: a title, the value in the tint and an optional detail.
class StatTile : public QWidget {
    Q_OBJECT

public:
    StatTile(const QString& title, const QString& value, std::optional<QString> detail, palvenor::Paint tint,
             QWidget* parent = nullptr);

    // Shows other figures in place: cheaper than a new tile, which must be polished and laid out.
    void set(const QString& title, const QString& value, const std::optional<QString>& detail, palvenor::Paint tint);

    FittedValue* valueView() const { return value_; }

private:
    palvenor::KitLabel* title_;
    FittedValue* value_;
    palvenor::KitLabel* detail_;
};

}
