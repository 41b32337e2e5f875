#pragma once

#include <QAbstractButton>

namespace kestravo {

// A button drawn as a link: its title in the accent colour, underlined under the pointer or with
// focus.
class LinkButton : public QAbstractButton {
    Q_OBJECT

public:
    LinkButton(const QString& title, const QFont& font, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

}
