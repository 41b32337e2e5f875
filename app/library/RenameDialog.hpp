#pragma once

#include <QDialog>

class QLineEdit;

namespace kestravo {

// The window-modal "Rename" prompt of the sidebar: one name field, "Rename" (also Return) and
// "Cancel" (also Esc). The field is not checked; whoever asks trims the name.
class RenameDialog : public QDialog {
    Q_OBJECT

public:
    explicit RenameDialog(QWidget* parent = nullptr);

    // Starts the prompt with the current name, selected.
    void present(const QString& name);
    QString name() const;
    QLineEdit* field() const { return field_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLineEdit* field_;
};

}
