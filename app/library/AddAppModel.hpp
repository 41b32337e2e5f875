#pragma once

// The add-app sheet's inputs and rules: a link or identifier, the storefront (taken over from a
// pasted link that names a listed one), the App Store platform and whether the app is the user's
// own. The add itself, its progress and its failure are the library model's.

#include <QObject>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "models/AppID.hpp"
#include "models/CountryCatalog.hpp"
#include "models/StoreMarket.hpp"

namespace kestravo {

class SidebarViewModel;

class AddAppModel : public QObject {
    Q_OBJECT

public:
    explicit AddAppModel(SidebarViewModel& library, QObject* parent = nullptr);

    // The storefronts the picker offers: the catalog by name, compared character by character.
    static std::vector<Country> storefronts();

    const std::string& reference() const { return reference_; }
    // A link that names a storefront of the catalog makes it the chosen storefront.
    void setReference(std::string reference);
    // A lower-case storefront code; "us" at first.
    const std::string& country() const { return country_; }
    void setCountry(std::string country);
    // None: the lookup decides.
    const std::optional<StorePlatform>& platform() const { return platform_; }
    void setPlatform(std::optional<StorePlatform> platform);
    bool isOwn() const { return isOwn_; }
    void setOwn(bool isOwn);

    // The text names an app and no add is running.
    bool canAdd() const;
    // Adds the app in the storefront chosen now. `onAdded` gets its identifier and that
    // storefront, also when the sheet has gone meanwhile; a failure stays in the library model.
    void add(std::function<void(AppID, std::string country)> onAdded);

Q_SIGNALS:
    // Any input, or whether an add can start.
    void changed();

private:
    SidebarViewModel& library_;
    std::string reference_;
    std::string country_ = "us";
    std::optional<StorePlatform> platform_;
    bool isOwn_ = true;
};

}
