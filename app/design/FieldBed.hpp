#pragma once

#include <QWidget>

namespace kestravo {

// The bed a text field or a group of fields sits on: inset by the given points, on a rounded
// neutral fill with a hairline border. Give the fields inside no frame of their own.
class FieldBed : public QWidget {
    Q_OBJECT

public:
    FieldBed(QWidget* content, double horizontal, double vertical, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* content_;
};

}
