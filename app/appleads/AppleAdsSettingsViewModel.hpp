#pragma once

// The Apple Search Ads connection: the user's API credentials while they are entered, the P-256
// key pair whose public half the user registers with Apple, a test that lists the ad accounts the
// credentials reach, storing and removing them in the secret store, and a one-off sync of Apple's
// weekly popularity for every storefront with tracked keywords. The private key lives only here
// and in the secret store: never in the database, the settings, a log or an error text.

#include <QObject>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/bridge/BackgroundJobs.hpp"
#include "app/bridge/SerialJobs.hpp"
#include "engine/EngineContainer.hpp"
#include "models/Clock.hpp"
#include "sources/AppleAdsClient.hpp"
#include "sources/SecretStore.hpp"

namespace kestravo {

class AppleAdsSettingsViewModel : public QObject {
    Q_OBJECT

public:
    // Makes the client of one test or one sync from credentials (the program's are
    // `EngineContainer::oneOffAppleAdsClients`).
    using ClientFactory = EngineContainer::AppleAdsClientFactory;

    // Reads the saved credentials into the fields. `jobs` runs the tests, syncs and secret-store
    // calls, which nothing cancels; `now` dates the sync's target week.
    AppleAdsSettingsViewModel(EngineContainer container, std::shared_ptr<SecretStore> secrets, ClientFactory makeClient,
                              BackgroundJobs& jobs,
                              std::shared_ptr<const NowProvider> now = std::make_shared<SystemNow>(),
                              QObject* parent = nullptr);

    const std::string& clientId() const { return clientId_; }
    void setClientId(std::string value);
    const std::string& teamId() const { return teamId_; }
    void setTeamId(std::string value);
    const std::string& keyId() const { return keyId_; }
    void setKeyId(std::string value);
    // Whether a private key was generated or loaded; its text is never handed out.
    bool hasPrivateKey() const { return !privateKeyPEM_.empty(); }
    // Set only by key generation, never stored.
    const std::string& publicKeyPEM() const { return publicKeyPEM_; }
    // Of the last successful test, in the order the service gave them.
    const std::vector<AdAccount>& accounts() const { return accounts_; }
    const std::optional<std::string>& selectedAccountId() const { return selectedAccountId_; }
    void setSelectedAccountId(std::optional<std::string> id);
    // The last success line and the last failure line; each stays until an operation replaces it.
    const std::optional<std::string>& statusMessage() const { return statusMessage_; }
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }
    // Whether the secret store holds credentials, readable or not: what a sync uses and a
    // disconnect removes.
    bool hasStoredCredentials() const { return storedCredentials_; }
    // While a test or a sync runs.
    bool isBusy() const { return busy_ > 0; }
    // The storefronts the last sync brought up to date.
    const std::vector<std::string>& syncedCountries() const { return syncedCountries_; }

    // The client id, team id, key id and private key are all there (blanks count).
    bool canConnect() const;

    // A new P-256 key pair replaces the one before; nothing is stored until saved.
    void generateKey();
    // Lists the ad accounts the fields' credentials reach and selects the first.
    void testConnection();
    // Stores the fields' credentials in the secret store.
    void save();
    // Brings Apple's weekly popularity of every storefront with tracked keywords up to date, with
    // the stored credentials.
    void sync();
    // Removes the stored credentials; the fields keep their text.
    void disconnect();

Q_SIGNALS:
    // The fields' credentials changed (nothing stored yet).
    void credentialsChanged();
    // Credentials were saved to or removed from the secret store.
    void storedCredentialsChanged();
    void publicKeyChanged();
    void accountsChanged();
    void selectedAccountChanged();
    void statusMessageChanged();
    void errorMessageChanged();
    void busyChanged();
    void syncedCountriesChanged();

private:
    AppleAdsCredentials credentials() const;
    void restore(const AppleAdsCredentials& credentials);
    void syncWith(const AppleAdsCredentials& credentials);
    void setStatusMessage(std::optional<std::string> message);
    void setErrorMessage(std::optional<std::string> message);
    void fail(const std::exception_ptr& error);
    void setAccounts(std::vector<AdAccount> accounts);
    void setSyncedCountries(std::vector<std::string> countries);
    void setStoredCredentials(bool stored);
    void started();
    void ended();

    EngineContainer container_;
    std::shared_ptr<SecretStore> secrets_;
    ClientFactory makeClient_;
    BackgroundJobs& jobs_;
    std::shared_ptr<const NowProvider> now_;
    std::string clientId_;
    std::string teamId_;
    std::string keyId_;
    std::string privateKeyPEM_;
    std::string publicKeyPEM_;
    std::vector<AdAccount> accounts_;
    std::optional<std::string> selectedAccountId_;
    std::optional<std::string> statusMessage_;
    std::optional<std::string> errorMessage_;
    int busy_ = 0;
    bool storedCredentials_ = false;
    std::vector<std::string> syncedCountries_;
    SerialJobs secretCalls_;
};

}
