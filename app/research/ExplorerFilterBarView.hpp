#pragma once

#include <QWidget>

class QAbstractButton;
class QComboBox;
class QLineEdit;

namespace kestravo {

class ExplorerViewModel;

// The explorer's filters, written straight to the model: the text the terms contain, a
// popularity range, the source, the category and the script. Return in a field, a new source or
// category and "Search" ask for a search; "Autocomplete" asks for the store's live hints first.
class ExplorerFilterBarView : public QWidget {
    Q_OBJECT

public:
    explicit ExplorerFilterBarView(ExplorerViewModel& model, QWidget* parent = nullptr);

Q_SIGNALS:
    void searchRequested();
    // The contains text as typed, blanks included.
    void liveSearchRequested(const QString& text);

private:
    QLineEdit* numberField(const QString& title, const char* name);
    void commitNumbers();

    ExplorerViewModel& model_;
    QLineEdit* contains_;
    QLineEdit* minimum_;
    QLineEdit* maximum_;
    QAbstractButton* autocomplete_;
};

}
