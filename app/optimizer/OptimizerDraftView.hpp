#pragma once

#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace palvenor {
class HazelCapsuleButton;
class KitLabel;
}

namespace kestravo {

class OptimizerCoverageView;
class OptimizerViewModel;

// The optimizer's right pane: the brand, the three metadata fields with their counts and copy
// buttons, generating and resetting the draft, the status line, the coverage and suggestions,
// copying everything and tagging the keywords by field.
class OptimizerDraftView : public QWidget {
    Q_OBJECT

public:
    explicit OptimizerDraftView(OptimizerViewModel& model, QWidget* parent = nullptr);

private:
    struct FieldRow {
        QWidget* editor = nullptr;
        palvenor::KitLabel* count = nullptr;
    };

    QWidget* titleRow();
    QWidget* brandRow();
    QWidget* fieldRow(int field);
    QWidget* actionRow();
    void showDraft();
    void showAnalysis();
    void showStatus();
    void draftEdited();

    OptimizerViewModel& model_;
    QLineEdit* brand_ = nullptr;
    QLineEdit* title_ = nullptr;
    QLineEdit* subtitle_ = nullptr;
    QPlainTextEdit* keywordField_ = nullptr;
    std::array<FieldRow, 3> rows_;
    palvenor::HazelCapsuleButton* generate_ = nullptr;
    palvenor::HazelCapsuleButton* tag_ = nullptr;
    palvenor::KitLabel* status_ = nullptr;
};

}
