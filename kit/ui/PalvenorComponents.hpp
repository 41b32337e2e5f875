#pragma once

#include "kit/ui/KitEnvironment.hpp"
#include "kit/ui/KitLabel.hpp"
#include "kit/ui/Motion.hpp"

#include <QWidget>

#include <optional>

class QLabel;

namespace palvenor {

// A flat card that, when it lifts, rises 2 points and takes the stronger hairline under the
// pointer.
class PalvenorCard : public QWidget {
    Q_OBJECT

public:
    PalvenorCard(bool lifts, double padding, QWidget* content, QWidget* parent = nullptr);

    bool lifts() const { return lifts_; }
    bool isHovering() const { return hovering_; }
    bool isHighlighted() const { return hovering_ && lifts_; }
    // The border colour and upward offset being drawn now.
    QColor borderColor() const;
    double offset() const;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void setHovering(bool hovering);
    void apply();

    bool lifts_;
    bool hovering_ = false;
    AnimatedValue highlight_;
};

// A small capsule label, neutral or in the accent.
class PalvenorPill : public QWidget {
    Q_OBJECT

public:
    PalvenorPill(const QString& text, std::optional<QString> systemImage = std::nullopt, bool tinted = false,
                 QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    QColor foreground() const;
    QColor background() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    std::optional<QString> systemImage_;
    bool tinted_;
};

// An upper-case section title with a trailing slot.
class PalvenorSectionHeader : public QWidget {
    Q_OBJECT

public:
    PalvenorSectionHeader(const QString& title, QWidget* trailing = nullptr, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return title_; }

private:
    QLabel* title_;
};

// A wrapped message as wide as its text, up to its maximum, whatever text it is given later; in a
// narrower place it wraps down to its widest word. Centred in a layout, it is drawn at the width
// its height was reckoned for, so that no line is cut.
class WrappedMessage : public KitLabel {
    Q_OBJECT

public:
    WrappedMessage(const QString& text, const QFont& font, Paint color, QWidget* parent = nullptr);

    QSize sizeHint() const override;
};

// An icon tile, a title, a message and optional actions, centred in all the space offered.
class PalvenorEmptyState : public QWidget {
    Q_OBJECT

public:
    PalvenorEmptyState(const QString& systemImage, const QString& title, const QString& message,
                       QWidget* actions = nullptr, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return title_; }
    QLabel* messageLabel() const { return message_; }

private:
    QLabel* title_;
    QLabel* message_;
};

} // namespace palvenor
