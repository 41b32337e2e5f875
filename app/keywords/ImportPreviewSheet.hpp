#pragma once

#include "app/design/SheetDialog.hpp"

class QCheckBox;
class QTableView;

namespace palvenor {
class HazelCapsuleButton;
class KitLabel;
}

namespace kestravo {

class ImportPreviewModel;
class OutcomeLine;
class StorefrontComboBox;

// The import preview over its model: how many keywords the file holds, the store they go to,
// whether notes and tags come along, the first rows, and what the import did. It stays open
// after importing; only Close is left then.
class ImportPreviewSheet : public SheetDialog {
    Q_OBJECT

public:
    explicit ImportPreviewSheet(ImportPreviewModel& model, QWidget* parent = nullptr);

private:
    void refresh();

    ImportPreviewModel& model_;
    StorefrontComboBox* store_;
    QCheckBox* notes_;
    QTableView* table_;
    OutcomeLine* result_;
    OutcomeLine* error_;
    QWidget* busy_;
    palvenor::HazelCapsuleButton* cancel_;
    palvenor::HazelCapsuleButton* import_;
};

}
