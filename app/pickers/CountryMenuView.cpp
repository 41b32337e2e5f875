/*
 * A tool button that shows one storefront and opens a menu of the catalog's countries. selection_
 * is the state that counts: refresh() derives the text, tooltip, accessible name and check marks
 * from it, and both ways of changing it, a menu choice and setSelection(), end there. Only a menu
 * choice emits selectionChosen.
 */
#include "app/pickers/CountryMenuView.hpp"

#include <QActionGroup>
#include <QMenu>

#include <algorithm>

#include "app/design/DesignKit.hpp"
#include "app/format/DisplayFormat.hpp"
#include "models/CountryCatalog.hpp"
#include "models/Text.hpp"

namespace kestravo {

using namespace palvenor;

CountryMenuView::CountryMenuView(std::string selection, QWidget* parent)
    : QToolButton(parent), selection_(std::move(selection)) {
    setObjectName(QStringLiteral("countryMenu"));
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setFont(rampFont(PalvenorType::Style::body, true));
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("countryMenuItems"));
    items_ = new QActionGroup(menu);
    // A code the catalog lacks leaves every item unchecked.
    items_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    std::vector<Country> countries = CountryCatalog::all();
    // Plain order of the names, as stored, not the locale's.
    std::stable_sort(countries.begin(), countries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    for (const auto& country : countries) {
        auto* item = menu->addAction(QString::fromStdString(storefrontLabel(country.code)));
        item->setCheckable(true);
        item->setData(QString::fromStdString(country.code));
        items_->addAction(item);
    }
    setMenu(menu);
    connect(items_, &QActionGroup::triggered, this, [this](QAction* item) {
        // Stored before the signal goes out, so a receiver that calls selection() already gets the
        // new code.
        selection_ = item->data().toString().toStdString();
        // With optional exclusivity, choosing the checked item again unchecks it; refreshing puts
        // the check mark back.
        refresh();
        Q_EMIT selectionChosen(item->data().toString());
    });
    refresh();
}

QString CountryMenuView::label(const std::string& code) {
    return QString::fromStdString(flagEmoji(code) + " " + text::uppercase(code));
}

QString CountryMenuView::help(const std::string& code) {
    const auto country = CountryCatalog::country(code);
    return QStringLiteral("Storefront: ") + QString::fromStdString(country ? country->name : text::uppercase(code));
}

void CountryMenuView::setSelection(std::string code) {
    selection_ = std::move(code);
    refresh();
}

void CountryMenuView::refresh() {
    setText(label(selection_));
    setToolTip(plainToolTip(help(selection_)));
    setAccessibleName(help(selection_));
    const QString code = QString::fromStdString(selection_);
    // setChecked() does not emit triggered, so updating the marks neither re-enters the handler
    // above nor reports a choice.
    for (QAction* item : items_->actions()) item->setChecked(item->data().toString() == code);
}

}
