#pragma once

#include <QComboBox>

#include <string>

namespace kestravo {

// A pop-up of every storefront of the catalog, sorted by name in plain character order, each
// shown with its flag and name and standing for its code.
class StorefrontComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit StorefrontComboBox(QWidget* parent = nullptr);

    // The chosen storefront's code.
    std::string code() const;
    // Chooses the storefront; a code the catalog lacks chooses none.
    void setCode(const std::string& code);
};

}
