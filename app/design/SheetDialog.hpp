#pragma once

#include <QDialog>

class QAbstractButton;
class QProgressBar;

namespace kestravo {

// A window-modal sheet on the window background. Escape rejects it, as with any dialog; Return
// and Enter press its default button while that button is enabled.
class SheetDialog : public QDialog {
    Q_OBJECT

public:
    explicit SheetDialog(QWidget* parent = nullptr);

    void setDefaultButton(QAbstractButton* button);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QAbstractButton* defaultButton_ = nullptr;
};

// A small indeterminate progress indicator, announced as `name`.
QProgressBar* busyIndicator(const QString& name, QWidget* parent);

// A hairline across a sheet or screen.
class Divider : public QWidget {
    Q_OBJECT

public:
    explicit Divider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}
