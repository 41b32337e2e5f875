#pragma once

#include "app/design/SheetDialog.hpp"

class QLineEdit;

namespace kestravo {

// The window-modal "Rename" prompt of the sidebar: one name field, "Rename" (also Return) and
// "Cancel" (also Esc). The field is not checked; whoever asks trims the name.
class RenameDialog : public SheetDialog {
    Q_OBJECT

public:
    explicit RenameDialog(QWidget* parent = nullptr);

    // Starts the prompt with the current name, selected.
    void present(const QString& name);
    QString name() const;
    QLineEdit* field() const { return field_; }

protected:
    void defaultAction() override { accept(); }

private:
    QLineEdit* field_;
};

}
