#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/design/SheetDialog.hpp"

class QComboBox;
class QLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTableView;

namespace palvenor {
class HazelCapsuleButton;
class PalvenorEmptyState;
}

namespace kestravo {

class KeywordPickerModel;
class KeywordPickerTableModel;

// The sheet in which the user ticks keywords of a picker model and hands them to whoever
// presented it: search, popularity threshold, the table with its tick boxes, the evaluation's
// progress and the count of ticked terms. It never tracks anything itself.
class KeywordPickerSheet : public SheetDialog {
    Q_OBJECT

public:
    // Called with the ticked terms (hidden ones included, in no order); the sheet closes once
    // `done` is called, which may happen later.
    using AddAction = std::function<void(std::vector<std::string> terms, std::function<void()> done)>;

    // The accessory (may be none) sits in the header, left of the search field.
    KeywordPickerSheet(const QString& title, const QString& subtitle, KeywordPickerModel& model, AddAction onAdd,
                       QWidget* accessory = nullptr, QWidget* parent = nullptr);

    void setSubtitle(const QString& subtitle);
    bool isAdding() const { return adding_; }
    KeywordPickerTableModel* tableModel() const { return table_; }

    // Done and Escape: stops the evaluation, then closes.
    void reject() override;

    // "3 keywords selected", "1 keyword selected".
    static QString selectionText(std::size_t count);

private:
    QLayout* makeHeader(const QString& title, const QString& subtitle, QWidget* accessory);
    QWidget* makeProgressRow();
    QWidget* makeTable();
    QLayout* makeFooter();
    void connectModel();
    void addSelected();
    void refreshProgress();
    void refreshFooter();
    void refreshEmptyState();

    KeywordPickerModel& model_;
    AddAction onAdd_;
    bool adding_ = false;
    KeywordPickerTableModel* table_;
    QLabel* subtitle_;
    QLabel* status_;
    QLineEdit* search_;
    QProgressBar* progressBar_;
    QLabel* progressLabel_;
    QWidget* progressRow_;
    QTableView* view_;
    palvenor::PalvenorEmptyState* empty_ = nullptr;
    QWidget* emptyHost_;
    QLabel* count_;
    QComboBox* threshold_;
    palvenor::HazelCapsuleButton* selectTop_;
    palvenor::HazelCapsuleButton* add_;
};

}
