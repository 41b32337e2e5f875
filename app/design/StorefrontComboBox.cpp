/*
 * Fills a combo box with the catalog's countries, the label as the item's text and the code as its
 * data, through which code and setCode work.
 */
#include "app/design/StorefrontComboBox.hpp"

#include <algorithm>

#include "app/format/DisplayFormat.hpp"
#include "models/CountryCatalog.hpp"

namespace kestravo {

StorefrontComboBox::StorefrontComboBox(QWidget* parent) : QComboBox(parent) {
    // Measuring every flag and name to size the box would cost more than showing the sheet.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(24);
    // A copy, so that sorting leaves the catalog's own order alone.
    auto countries = CountryCatalog::all();
    std::ranges::stable_sort(countries, {}, &Country::name);
    for (const Country& country : countries) {
        addItem(QString::fromStdString(storefrontLabel(country.code)), QString::fromStdString(country.code));
    }
}

std::string StorefrontComboBox::code() const { return currentData().toString().toStdString(); }

// An unknown code gives index -1, which clears the choice, and code then returns an empty string.
void StorefrontComboBox::setCode(const std::string& code) { setCurrentIndex(findData(QString::fromStdString(code))); }

}
