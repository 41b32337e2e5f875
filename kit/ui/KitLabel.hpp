#pragma once

#include "kit/ui/KitEnvironment.hpp"

#include <QFont>
#include <QLabel>

namespace palvenor {

// A label of the kit: always plain text, in a given font, coloured from its environment.
class KitLabel : public QLabel {
    Q_OBJECT

public:
    KitLabel(const QString& text, const QFont& font, Paint color, QWidget* parent = nullptr);

    void setColor(Paint color);
    // One line that, where the label is narrower than it, is drawn cut with an ellipsis rather
    // than clipped mid-letter; the text itself stays whole (read aloud, copied).
    void setElideMode(Qt::TextElideMode mode);
    Qt::TextElideMode elideMode() const { return elideMode_; }
    // The text as drawn at the label's present width.
    QString shownText() const;
    // A layout asks for the height at its own width, which may exceed the label's maximum.
    int heightForWidth(int width) const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refreshColor();

    Paint color_;
    Qt::TextElideMode elideMode_ = Qt::ElideNone;
};

// A tooltip that shows the text as it stands, line breaks and all, never as markup; none for an
// empty text.
QString plainToolTip(const QString& text);

} // namespace palvenor
