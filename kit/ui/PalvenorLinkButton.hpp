#pragma once

#include "kit/ui/KitEnvironment.hpp"

#include <QAbstractButton>
#include <QUrl>

namespace palvenor {

// A text link: its title drawn in a colour from the environment (unless told otherwise the accent,
// in the shade that reads on the theme's surfaces), opening its address through the workspace
// when clicked. A link without an address is an action: a click only emits `clicked`. Disabled,
// it is drawn faded.
class PalvenorLinkButton : public QAbstractButton {
    Q_OBJECT

public:
    PalvenorLinkButton(const QString& title, const QUrl& url, const QFont& font, QWidget* parent = nullptr);
    // A link to something within the application: it only reports that it was clicked.
    PalvenorLinkButton(const QString& title, const QFont& font, QWidget* parent = nullptr);

    const QUrl& url() const { return url_; }
    const Paint& color() const { return color_; }
    void setColor(Paint color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QUrl url_;
    Paint color_;
};

} // namespace palvenor
