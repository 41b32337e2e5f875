#pragma once

#include <QDialog>

namespace kestravo {

// A window-modal sheet on the window background, tinted with the application accent: Return runs
// its default action from anywhere in it, as a default button would, and Esc cancels.
class SheetDialog : public QDialog {
    Q_OBJECT

public:
    explicit SheetDialog(QWidget* parent = nullptr);

protected:
    virtual void defaultAction() = 0;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

}
