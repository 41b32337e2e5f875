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
    // A layout asks for the height at its own width, which may exceed the label's maximum.
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;

private:
    void refreshColor();

    Paint color_;
};

// A tooltip that shows the text as it stands, never as markup.
QString plainToolTip(const QString& text);

} // namespace palvenor
