#pragma once

#include "app/design/SheetDialog.hpp"

class QComboBox;
class QLineEdit;
class QListView;

namespace kestravo {

class StorePickerModel;

// The storefront picker as a window-modal sheet over its model: search, sort, the list and
// Cancel. Choosing a row (or Return in the search field) closes it accepted; Cancel and Esc
// close it without a choice.
class StorePickerSheet : public SheetDialog {
    Q_OBJECT

public:
    StorePickerSheet(StorePickerModel& model, QWidget* parent = nullptr);

    QLineEdit* searchField() const { return search_; }
    QComboBox* sortMenu() const { return sort_; }
    QListView* list() const { return list_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    StorePickerModel& model_;
    QLineEdit* search_;
    QComboBox* sort_;
    QListView* list_;
};

}
