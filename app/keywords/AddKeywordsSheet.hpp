#pragma once

#include "app/design/SheetDialog.hpp"

class QAbstractButton;
class QLabel;
class QLayout;
class QLineEdit;
class QListWidget;
class QStackedWidget;
class QToolButton;

namespace kestravo {

class AddKeywordsModel;

// Adds keywords to the tracked keywords of one app in one market: typed ones, or Apple's most
// searched terms of the storefront in a category. Stays open after an add; Done adds what is
// typed and closes, Cancel closes.
class AddKeywordsSheet : public SheetDialog {
    Q_OBJECT

public:
    AddKeywordsSheet(AddKeywordsModel& model, QWidget* parent = nullptr);

    QLineEdit* input() const { return input_; }
    QAbstractButton* addButton() const { return add_; }
    QListWidget* list() const { return list_; }
    QLabel* errorLabel() const { return error_; }
    QLabel* addedLabel() const { return added_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLayout* makeInputRow();
    QLayout* makeHeadingRow();
    QWidget* makeListArea();
    QWidget* makeEmptyPage();
    QWidget* makeErrorRow();
    QLayout* makeBottomBar();
    void showState();
    void showTerms();

    AddKeywordsModel& model_;
    bool loaded_ = false;
    QLineEdit* input_;
    QAbstractButton* add_;
    QLabel* heading_;
    QToolButton* category_;
    QStackedWidget* listArea_;
    QListWidget* list_;
    QLabel* emptyTitle_;
    QLabel* emptyDescription_;
    QWidget* errorRow_;
    QLabel* error_;
    QLabel* added_;
};

}
