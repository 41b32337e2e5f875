#pragma once

// A compact storefront menu: the chosen storefront's flag and code, opening onto the whole
// catalog by name with the chosen one checked. Choosing only reports the new code; whoever owns
// the selection stores it.

#include <QToolButton>

#include <string>

class QActionGroup;

namespace kestravo {

class CountryMenuView : public QToolButton {
    Q_OBJECT

public:
    explicit CountryMenuView(std::string selection, QWidget* parent = nullptr);

    const std::string& selection() const { return selection_; }
    // Shows another storefront as chosen, without reporting it.
    void setSelection(std::string code);

    // "🇺🇸 US", and "Storefront: United States" (the code upper-cased for one the catalog lacks).
    static QString label(const std::string& code);
    static QString help(const std::string& code);

Q_SIGNALS:
    void selectionChosen(const QString& code);

private:
    void refresh();

    std::string selection_;
    QActionGroup* items_;
};

}
