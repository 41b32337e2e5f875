#pragma once

#include "app/design/SheetDialog.hpp"

class QComboBox;
class QLabel;
class QLineEdit;

namespace palvenor {
class HazelCapsuleButton;
class HazelSegmented;
}

namespace kestravo {

class AddAppModel;
class AppContext;
class SidebarViewModel;

// The window-modal sheet that starts tracking an app by App Store link or identifier in a
// storefront, as the user's own app or a competitor. On success the new app and the sheet's
// storefront become the window's selection and the sheet closes; a failure shows the library
// model's message and keeps the inputs for another try. Cancel or Esc close it at any time (an
// add in progress still completes and selects its app).
class AddAppSheet : public SheetDialog {
    Q_OBJECT

public:
    AddAppSheet(AppContext& context, SidebarViewModel& library, QWidget* parent = nullptr);

    AddAppModel& model() const { return *model_; }

protected:
    bool event(QEvent* event) override;
    // Return adds, as "Add App" does.
    void defaultAction() override { addApp(); }

private:
    QWidget* makeForm();
    QWidget* makeErrorRow();
    QLayout* makeFooter();
    void addApp();
    // In the label colour of the sheet's appearance.
    void paintPlatformSymbols();
    void refresh();

    AppContext& context_;
    SidebarViewModel& library_;
    AddAppModel* model_;
    QLineEdit* reference_ = nullptr;
    QComboBox* storefront_ = nullptr;
    QComboBox* platform_ = nullptr;
    palvenor::HazelSegmented* type_ = nullptr;
    QWidget* errorRow_ = nullptr;
    QLabel* error_ = nullptr;
    QWidget* busy_ = nullptr;
    palvenor::HazelCapsuleButton* add_ = nullptr;
};

}
