#pragma once

#include <QWidget>

class QAbstractButton;
class QLabel;

namespace kestravo {

// A warning line across the top of a screen with a dismiss button. It does not hide itself: its
// owner removes it on dismissed().
class InlineBanner : public QWidget {
    Q_OBJECT

public:
    explicit InlineBanner(const QString& message, QWidget* parent = nullptr);

    void setMessage(const QString& message);
    QLabel* messageLabel() const { return message_; }
    QAbstractButton* dismissButton() const { return dismiss_; }

Q_SIGNALS:
    void dismissed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* message_;
    QAbstractButton* dismiss_;
};

}
