#pragma once

#include "app/design/SheetDialog.hpp"

class QCheckBox;
class QComboBox;
class QLabel;

namespace palvenor {
class HazelCapsuleButton;
}

namespace kestravo {

class CopyKeywordsModel;
class OutcomeLine;
class StorefrontComboBox;

// The copy-keywords sheet over its model: the target app, the storefront (copy only), whether
// notes and tags go along, whether a migrated temporary app is deleted, and the outcome. It
// stays open after its run; only Close is left then.
class CopyKeywordsSheet : public SheetDialog {
    Q_OBJECT

public:
    explicit CopyKeywordsSheet(CopyKeywordsModel& model, QWidget* parent = nullptr);

private:
    void refresh();

    CopyKeywordsModel& model_;
    QComboBox* app_;
    StorefrontComboBox* store_ = nullptr;
    QCheckBox* notes_;
    QCheckBox* deleteSource_ = nullptr;
    OutcomeLine* result_;
    OutcomeLine* error_;
    QWidget* busy_;
    palvenor::HazelCapsuleButton* cancel_;
    palvenor::HazelCapsuleButton* run_;
};

}
