/*
 * Keeps the credentials being entered and starts the slow work in the background, with the results
 * applied in callbacks on the GUI thread. Secret-store calls go through secretCalls_, which runs
 * them in turn; tests and the sync itself go straight to jobs_. The set methods emit their signal
 * only when the value changed, while restore, generateKey and save assign directly and emit
 * regardless. Tests and syncs raise the busy count through started, and each of their outcomes has
 * to reach ended once.
 */
#include "app/appleads/AppleAdsSettingsViewModel.hpp"

#include <set>

#include "app/appleads/AppleAdsErrorText.hpp"
#include "engine/research/AppleAdsSyncService.hpp"
#include "sources/AppleAdsKeys.hpp"
#include "app/context/AssignIfChanged.hpp"

namespace kestravo {

namespace {

constexpr std::int64_t kLagWeeks = 1;

std::string joined(const std::vector<std::string>& codes) {
    std::string text;
    // The separator goes in front of each code but the first: "us", "gb" and "de" become "us, gb,
    // de". An empty list gives an empty text.
    for (const auto& code : codes) text += (text.empty() ? "" : ", ") + code;
    return text;
}

}

// The load reports back after construction, so a view sees empty fields first and is filled
// through the change signals. jobs is kept by reference and has to outlive the model.
AppleAdsSettingsViewModel::AppleAdsSettingsViewModel(EngineContainer container, std::shared_ptr<SecretStore> secrets,
                                                     ClientFactory makeClient, BackgroundJobs& jobs,
                                                     std::shared_ptr<const NowProvider> now, QObject* parent)
    : QObject(parent),
      container_(std::move(container)),
      secrets_(std::move(secrets)),
      makeClient_(std::move(makeClient)),
      jobs_(jobs),
      now_(std::move(now)),
      secretCalls_(jobs, this) {
    // Saved credentials that cannot be read leave the fields empty, without a message; they are
    // still there for a disconnect to remove.
    secretCalls_.run([secrets = secrets_] { return secrets->loadAppleAdsCredentials(); },
                     [this](std::optional<AppleAdsCredentials> saved) {
                         if (saved) restore(*saved);
                         setStoredCredentials(saved.has_value());
                     },
                     [this](const std::exception_ptr&) { setStoredCredentials(true); });
}

void AppleAdsSettingsViewModel::restore(const AppleAdsCredentials& saved) {
    // Assigned directly and not through the setters, so that listeners get one credentialsChanged
    // with all the values in place instead of one for each field.
    clientId_ = saved.clientId;
    teamId_ = saved.teamId;
    keyId_ = saved.keyId;
    privateKeyPEM_ = saved.privateKeyPEM;
    Q_EMIT credentialsChanged();
    setSelectedAccountId(saved.adAccountId);
    setStatusMessage("Loaded saved credentials.");
}

void AppleAdsSettingsViewModel::setClientId(std::string value) {
    if (assignIfChanged(clientId_, std::move(value))) Q_EMIT credentialsChanged();
}

void AppleAdsSettingsViewModel::setTeamId(std::string value) {
    if (assignIfChanged(teamId_, std::move(value))) Q_EMIT credentialsChanged();
}

void AppleAdsSettingsViewModel::setKeyId(std::string value) {
    if (assignIfChanged(keyId_, std::move(value))) Q_EMIT credentialsChanged();
}

void AppleAdsSettingsViewModel::setSelectedAccountId(std::optional<std::string> id) {
    if (assignIfChanged(selectedAccountId_, std::move(id))) Q_EMIT selectedAccountChanged();
}

void AppleAdsSettingsViewModel::setStatusMessage(std::optional<std::string> message) {
    if (assignIfChanged(statusMessage_, std::move(message))) Q_EMIT statusMessageChanged();
}

void AppleAdsSettingsViewModel::setErrorMessage(std::optional<std::string> message) {
    if (assignIfChanged(errorMessage_, std::move(message))) Q_EMIT errorMessageChanged();
}

void AppleAdsSettingsViewModel::fail(const std::exception_ptr& error) {
    setErrorMessage(AppleAdsErrorText::describe(error));
}

void AppleAdsSettingsViewModel::setAccounts(std::vector<AdAccount> accounts) {
    if (assignIfChanged(accounts_, std::move(accounts))) Q_EMIT accountsChanged();
}

void AppleAdsSettingsViewModel::setSyncedCountries(std::vector<std::string> countries) {
    if (assignIfChanged(syncedCountries_, std::move(countries))) Q_EMIT syncedCountriesChanged();
}

void AppleAdsSettingsViewModel::setStoredCredentials(bool stored) {
    if (assignIfChanged(storedCredentials_, stored)) Q_EMIT storedCredentialsChanged();
}

void AppleAdsSettingsViewModel::started() {
    // A count and not a flag, so that overlapping work reads as one busy stretch: going 0, 1, 2,
    // 1, 0 emits busyChanged only at the first and the last step.
    if (busy_++ == 0) Q_EMIT busyChanged();
}

void AppleAdsSettingsViewModel::ended() {
    // Needs a matching started. A surplus call would leave -1, and the next started would then go
    // to 0 without a signal.
    if (--busy_ == 0) Q_EMIT busyChanged();
}

bool AppleAdsSettingsViewModel::canConnect() const {
    return !clientId_.empty() && !teamId_.empty() && !keyId_.empty() && !privateKeyPEM_.empty();
}

AppleAdsCredentials AppleAdsSettingsViewModel::credentials() const {
    // Filled by position, so the order has to follow AppleAdsCredentials; two swapped strings
    // would still compile.
    return {clientId_, teamId_, keyId_, privateKeyPEM_, selectedAccountId_};
}

void AppleAdsSettingsViewModel::generateKey() {
    auto pair = AppleAdsKeys::generateKeyPair();
    // Both halves are replaced before the first signal, so no listener sees a private key beside
    // the public key of another pair.
    privateKeyPEM_ = std::move(pair.privateKeyPEM);
    publicKeyPEM_ = std::move(pair.publicKeyPEM);
    Q_EMIT credentialsChanged();
    Q_EMIT publicKeyChanged();
    setErrorMessage(std::nullopt);
    setStatusMessage("Public key generated \u2014 paste it into Apple Ads.");
}

void AppleAdsSettingsViewModel::testConnection() {
    if (!canConnect()) {
        setErrorMessage("Fill in client id, team id, key id and a private key first.");
        return;
    }
    started();
    setErrorMessage(std::nullopt);
    // The job gets copies of the factory and the credentials and does not touch the model, which
    // may change or go away while it runs. Edits made during a test do not affect it.
    jobs_.run(
        this, [makeClient = makeClient_, credentials = credentials()] { return makeClient(credentials)->adAccounts(); },
        [this](std::vector<AdAccount> accounts) {
            // The selection and the message read the list, so they come before the move into
            // setAccounts. Two accounts select the first and give "Connected — 2 account(s)."; an
            // empty list clears the selection and still counts as connected.
            setSelectedAccountId(accounts.empty() ? std::nullopt : std::optional(accounts.front().id));
            setStatusMessage("Connected \u2014 " + std::to_string(accounts.size()) + " account(s).");
            setAccounts(std::move(accounts));
            ended();
        },
        [this](const std::exception_ptr& error) {
            fail(error);
            ended();
        });
}

void AppleAdsSettingsViewModel::save() {
    secretCalls_.run(
        [secrets = secrets_, credentials = credentials()] { secrets->saveAppleAdsCredentials(credentials); },
        [this] {
            // New credentials, stored before or not: what reads them starts again.
            storedCredentials_ = true;
            Q_EMIT storedCredentialsChanged();
            setStatusMessage("Saved to your keyring.");
            setErrorMessage(std::nullopt);
        },
        [this](const std::exception_ptr& error) { fail(error); });
}

void AppleAdsSettingsViewModel::sync() {
    started();
    setErrorMessage(std::nullopt);
    // In turn with saves and removals: a sync pressed right after a save uses what was saved.
    secretCalls_.run([secrets = secrets_] { return secrets->loadAppleAdsCredentials(); },
                     [this](std::optional<AppleAdsCredentials> saved) {
                         // Leaves the busy count raised: syncWith's callbacks call ended, whereas
                         // the paths below end here.
                         if (saved) return syncWith(*saved);
                         setStoredCredentials(false);
                         setErrorMessage("Save credentials first.");
                         ended();
                     },
                     [this](const std::exception_ptr& error) {
                         fail(error);
                         ended();
                     });
}

void AppleAdsSettingsViewModel::syncWith(const AppleAdsCredentials& saved) {
    jobs_.run(
        this,
        [container = container_, makeClient = makeClient_, saved, now = now_] {
            // The set reduces the pairs to one entry for each country: two keywords in us and one
            // in de give de and us.
            std::set<std::string> keys;
            for (const auto& pair : container.tracking().distinctKeywordCountryPairs()) keys.insert(pair.country);
            const AppleAdsSyncService service(container.database(), makeClient(saved), now, kLagWeeks, nullptr);
            return service.sync({keys.begin(), keys.end()});
        },
        [this](AppleAdsSyncService::Report report) {
            // With nothing synced, firstFailure tells an error from "Already up to date."; with us
            // and de synced the line reads "Synced: us, de".
            if (report.synced.empty() && report.firstFailure) {
                // Nothing was stored because every request failed: that is no "up to date".
                setSyncedCountries({});
                setErrorMessage("Could not sync: " + AppleAdsErrorText::describe(report.firstFailure));
            } else {
                // The text has to be built before the next line moves the list away.
                setStatusMessage(report.synced.empty() ? "Already up to date." : "Synced: " + joined(report.synced));
                setSyncedCountries(std::move(report.synced));
            }
            ended();
        },
        [this](const std::exception_ptr& error) {
            fail(error);
            ended();
        });
}

void AppleAdsSettingsViewModel::disconnect() {
    // The model's state is cleared only once the removal has succeeded, so a failure leaves it as
    // it was. The private key stays in memory with the fields, and a later save can store it
    // again.
    secretCalls_.run([secrets = secrets_] { secrets->remove(SecretKeys::appleAdsCredentials); },
                     [this] {
                         setStoredCredentials(false);
                         setAccounts({});
                         setSelectedAccountId(std::nullopt);
                         setStatusMessage("Disconnected.");
                         setErrorMessage(std::nullopt);
                     },
                     [this](const std::exception_ptr& error) { fail(error); });
}

}
