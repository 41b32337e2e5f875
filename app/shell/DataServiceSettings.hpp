#pragma once

// Where the data service of Apple's weekly top terms is reached, and the key it may ask for: the
// address is a setting (with a default the program may ship), the key lives in the secret store
// and nowhere else. A key that an earlier version kept in the settings is moved over once, off the
// GUI thread like every use of the key, straight in the file: the move must be there before the
// next read of the key.

#include <QString>

#include <memory>
#include <optional>
#include <string>

#include "app/platform/UserDefaults.hpp"
#include "sources/HTTPClient.hpp"
#include "sources/RemoteTopTermsClient.hpp"
#include "sources/SecretStore.hpp"

namespace kestravo {

class DataServiceSettings {
public:
    static inline const QString kAddressKey = QStringLiteral("Kestravo.dataURL");
    static inline const QString kLegacyKeyKey = QStringLiteral("Kestravo.licenseKey");
    static constexpr const char* kKeyAccount = "dataService.licenseKey";

    // `shippedAddress` stands for the address the program ships with, if any.
    DataServiceSettings(UserDefaults defaults, std::shared_ptr<SecretStore> secrets,
                        std::optional<std::string> shippedAddress = std::nullopt);

    // The stored address, read anew on every call, as addressFor resolves it.
    std::optional<std::string> address() const;
    // The address as typed, else the shipped one, when it is https or goes to this computer; none
    // otherwise.
    std::optional<std::string> addressFor(const QString& typed) const;

    // The stored key, trimmed; none when there is none or it cannot be read. Moves a key left in
    // the settings into the secret store first.
    std::optional<std::string> loadKey() const;
    // Stores the trimmed key, or deletes it when nothing is left; false when the secret store
    // failed.
    bool saveKey(const std::string& key) const;
    void migrateLegacyKey() const;

    // The client of the data feed, for the address configured now; none without one. Each request
    // reads the key anew, so a key saved later is used without a restart.
    std::optional<RemoteTopTermsClient> makeClient(const HTTPClient& client) const;

private:
    UserDefaults defaults_;
    std::shared_ptr<SecretStore> secrets_;
    std::optional<std::string> shippedAddress_;
};

// Whether the data service may be reached at this address: https anywhere, http only on this
// computer, nothing else.
bool isAcceptedDataServiceAddress(const std::string& address);

}
