#pragma once

#include "kit/ui/KitButton.hpp"
#include "kit/ui/Motion.hpp"

#include <QButtonGroup>
#include <QRectF>
#include <QVariant>
#include <QWidget>

#include <functional>

namespace palvenor {

// A capsule track with one segment per option; the selected segment carries a raised pill
// that slides to the newly selected one (or cross-fades with reduce motion).
class HazelSegmented : public QWidget {
    Q_OBJECT

public:
    using Label = std::function<QString(const QVariant&)>;

    HazelSegmented(QVariantList options, Label label, QWidget* parent = nullptr);
    // Shows each option's string as it is.
    explicit HazelSegmented(const QStringList& options, QWidget* parent = nullptr);

    QVariant selection() const { return selection_; }
    // Moves the selection without animation, as when the bound value changes elsewhere.
    void setSelection(const QVariant& selection);
    const QVariantList& options() const { return options_; }
    QList<QAbstractButton*> segments() const;

    // Where the pill is drawn now; during a cross-fade, where the new one is.
    QRectF pillRect() const;

Q_SIGNALS:
    // The user chose another option.
    void selectionChanged(const QVariant& selection);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void choose(int index);
    void selectionMoved(int from, int to, bool animated);
    QRectF segmentRect(int index) const;
    void paintPill(QPainter& painter, const QRectF& rect, double opacity) const;

    QVariantList options_;
    QVariant selection_;
    QButtonGroup group_;
    int previous_ = -1;
    bool crossFade_ = false;
    QRectF pillFrom_;
    AnimatedValue motion_;
};

} // namespace palvenor
