/*
 * Holds the inputs for adding an app and hands them to the library model, which does the work.
 * Setters ignore an unchanged value and otherwise emit changed, so a view may write back what it
 * reads without starting a loop.
 */
#include "app/library/AddAppModel.hpp"

#include <algorithm>

#include "app/library/SidebarViewModel.hpp"
#include "models/AppReferenceParser.hpp"

namespace kestravo {

AddAppModel::AddAppModel(SidebarViewModel& library, QObject* parent) : QObject(parent), library_(library) {
    // canAdd depends on the library's busy state, so a change there is passed on as a change here.
    connect(&library_, &SidebarViewModel::isBusyChanged, this, &AddAppModel::changed);
}

std::vector<Country> AddAppModel::storefronts() {
    std::vector<Country> countries = CountryCatalog::all();
    std::ranges::stable_sort(countries, {}, &Country::name);
    return countries;
}

void AddAppModel::setReference(std::string reference) {
    if (reference == reference_) return;
    reference_ = std::move(reference);
    const auto parsed = AppReferenceParser::parse(reference_);
    // Each new text is parsed again, so a link edited later replaces a storefront picked by hand.
    // An unlisted storefront leaves the choice as it was.
    if (parsed && parsed->country && CountryCatalog::country(*parsed->country)) country_ = *parsed->country;
    Q_EMIT changed();
}

void AddAppModel::setCountry(std::string country) {
    if (country == country_) return;
    country_ = std::move(country);
    Q_EMIT changed();
}

void AddAppModel::setPlatform(std::optional<StorePlatform> platform) {
    if (platform == platform_) return;
    platform_ = platform;
    Q_EMIT changed();
}

void AddAppModel::setOwn(bool isOwn) {
    if (isOwn == isOwn_) return;
    isOwn_ = isOwn;
    Q_EMIT changed();
}

bool AddAppModel::canAdd() const { return AppReferenceParser::parse(reference_).has_value() && !library_.isBusy(); }

void AddAppModel::add(std::function<void(AppID, std::string country)> onAdded) {
    library_.addApp(reference_, country_, isOwn_, platform_,
                    [country = country_, onAdded = std::move(onAdded)](std::optional<AppID> id) {
                        if (id) onAdded(*id, country);
                    });
}

}
