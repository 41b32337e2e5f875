/*
 * Resolves the data service's address and keeps its key. The address is read from the settings,
 * falls back to the shipped one and must pass the acceptance check; the key goes through the
 * secret store, and each load first moves over a key left in the settings. makeClient joins the
 * two: address now, key per request.
 */
#include "app/shell/DataServiceSettings.hpp"

#include "sources/UrlParts.hpp"

namespace kestravo {

namespace {

// Spaces and tabs only: an address typed with a line break in it is not an address.
std::string trimBlanks(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    // For " ab" and a tab, first is 1 and the last kept position 2, so the length is 2 - 1 + 1 =
    // 2.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string trimWhitespace(const QString& text) { return text.trimmed().toStdString(); }

}

bool isAcceptedDataServiceAddress(const std::string& address) {
    const auto parts = parseUrl(address);
    if (!parts || parts->host.empty()) return false;
    if (parts->scheme == "https") return true;
    return parts->scheme == "http" && isLoopbackHost(parts->host);
}

DataServiceSettings::DataServiceSettings(UserDefaults defaults, std::shared_ptr<SecretStore> secrets,
                                         std::optional<std::string> shippedAddress)
    : defaults_(std::move(defaults)), secrets_(std::move(secrets)), shippedAddress_(std::move(shippedAddress)) {}

std::optional<std::string> DataServiceSettings::address() const {
    return addressFor(defaults_.string(kAddressKey).value_or(QString()));
}

std::optional<std::string> DataServiceSettings::addressFor(const QString& typed) const {
    std::string text = trimBlanks(typed.toStdString());
    // Only a blank entry falls back to the shipped address. A typed address that is refused, such
    // as http to another computer, gives none, even when a shipped one exists.
    if (text.empty()) text = trimBlanks(shippedAddress_.value_or(std::string()));
    if (text.empty() || !isAcceptedDataServiceAddress(text)) return std::nullopt;
    return text;
}

std::optional<std::string> DataServiceSettings::loadKey() const {
    migrateLegacyKey();
    std::optional<std::string> stored;
    try {
        stored = secrets_->get(kKeyAccount);
    } catch (const SecretStoreError&) {
        return std::nullopt;
    }
    if (!stored) return std::nullopt;
    // Bytes that are not UTF-8 come back with replacement characters rather than not at all.
    std::string key = trimWhitespace(QString::fromUtf8(stored->data(), static_cast<qsizetype>(stored->size())));
    if (key.empty()) return std::nullopt;
    return key;
}

bool DataServiceSettings::saveKey(const std::string& key) const {
    const std::string trimmed = trimWhitespace(QString::fromStdString(key));
    try {
        if (trimmed.empty()) {
            secrets_->remove(kKeyAccount);
        } else {
            secrets_->set(trimmed, kKeyAccount);
        }
        return true;
    } catch (const SecretStoreError&) {
        return false;
    }
}

void DataServiceSettings::migrateLegacyKey() const {
    const auto legacy = defaults_.string(kLegacyKeyKey);
    // A blank legacy value skips saveKey, which would take it as a request to delete the key
    // already stored.
    if (!legacy) return;
    // Kept in the settings until the secret store has it, so that a failed move is tried again.
    if (!trimWhitespace(*legacy).empty() && !saveKey(legacy->toStdString())) return;
    defaults_.write({{kLegacyKeyKey, std::nullopt}});
}

std::optional<RemoteTopTermsClient> DataServiceSettings::makeClient(const HTTPClient& client) const {
    const auto base = address();
    if (!base) return std::nullopt;
    // The callback holds a copy of these settings, which shares the secret store, so it stays
    // valid after this object is gone.
    return RemoteTopTermsClient(*base, client, [settings = *this] { return settings.loadKey(); });
}

}
