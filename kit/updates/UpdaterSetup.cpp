/*
 * Decides whether the updater may start, from a feed address and the application's information,
 * and builds feed addresses from app ids. The checks run in a fixed order and the first that fails
 * supplies the reason, so a bad address is reported before a bad key. Settings are merged into the
 * information beforehand by a separate call; the check itself never reads them.
 */
#include "kit/updates/UpdaterSetup.hpp"

#include "kit/updates/UpdateSignature.hpp"

#include <algorithm>

namespace palvenor {

namespace {

bool isText(const QVariant& value) { return value.typeId() == QMetaType::QString; }

std::optional<QUrl> infoFeedURL(const QVariantMap& info) {
    const QVariant value = info.value(UpdaterInfoKeys::feedURL);
    if (!isText(value)) return std::nullopt;
    const QString text = value.toString().trimmed();
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid()) return std::nullopt;
    return url;
}

} // namespace

UpdaterSetup UpdaterSetup::resolve(const std::optional<QUrl>& feedURL, const QVariantMap& infoDictionary) {
    // An address passed in wins even if it then fails the checks; the information's address is
    // read only when none was passed.
    const std::optional<QUrl> url = feedURL ? feedURL : infoFeedURL(infoDictionary);
    if (!url) {
        return disabled(QStringLiteral("This build has no update feed address."));
    }
    if (url->scheme().toLower() != QLatin1String("https") || url->host().isEmpty()) {
        return disabled(QStringLiteral("Feed URL must be https: ") + url->toString(QUrl::FullyEncoded));
    }
    // Tested apart from the decoding below, so that a missing key and a malformed one give
    // different reasons.
    if (!isText(infoDictionary.value(UpdaterInfoKeys::publicKey))) {
        return disabled(QStringLiteral("This build has no update signing key."));
    }
    if (!publicKey(infoDictionary)) {
        return disabled(UpdaterInfoKeys::publicKey +
                        QStringLiteral(" is a placeholder or not a base64 ed25519 public key."));
    }
    return ready(*url);
}

std::optional<QByteArray> UpdaterSetup::publicKey(const QVariantMap& infoDictionary) {
    const QVariant value = infoDictionary.value(UpdaterInfoKeys::publicKey);
    if (!isText(value)) return std::nullopt;
    const auto key = UpdateSignature::decodeStrictBase64(value.toString().trimmed());
    // A 32-byte key is 44 base64 characters, the last of them "=".
    if (!key || key->size() != UpdateSignature::publicKeySize) return std::nullopt;
    return key;
}

QVariantMap UpdaterSetup::withSettings(QVariantMap shipped, const PalvenorDefaults& settings) {
    // Any stored value replaces the shipped key, even one that is no valid key; it then fails in
    // resolve instead of falling back.
    if (const QVariant stored = settings.value(UpdaterInfoKeys::publicKey); stored.isValid()) {
        shipped.insert(UpdaterInfoKeys::publicKey, stored.toString());
    }
    return shipped;
}

const QUrl& PalvenorUpdateFeed::base() {
    static const QUrl address(QStringLiteral("https://palvenor.com/updates/"));
    return address;
}

std::optional<QUrl> PalvenorUpdateFeed::url(const QString& appID, const QUrl& base) {
    if (appID.isEmpty() || appID.startsWith(u'-')) return std::nullopt;
    // Without "/", "." or ":" the id stays a single path segment and cannot be read as a scheme.
    const bool allowed = std::all_of(appID.begin(), appID.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-';
    });
    if (!allowed) return std::nullopt;
    // The base must end in "/": "updates/" with the id "notes" gives "updates/notes/appcast.xml",
    // while "updates" would lose its own last segment.
    return base.resolved(QUrl(appID + QStringLiteral("/appcast.xml")));
}

} // namespace palvenor
