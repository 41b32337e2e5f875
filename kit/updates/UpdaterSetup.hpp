#pragma once

#include "kit/defaults/PalvenorDefaults.hpp"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <optional>
#include <variant>

namespace palvenor {

// The entries of the application's information that the updater reads. The public key is a
// setting too: the application ships its value, and the kit's settings may replace it.
namespace UpdaterInfoKeys {
inline const QString feedURL = QStringLiteral("PalvenorUpdateFeedURL");
inline const QString publicKey = QStringLiteral("PalvenorUpdatePublicKey");
} // namespace UpdaterInfoKeys

// Whether the updater may start, and with which feed.
class UpdaterSetup {
public:
    struct Ready {
        QUrl feedURL;
        bool operator==(const Ready&) const = default;
    };
    struct Disabled {
        QString reason;
        bool operator==(const Disabled&) const = default;
    };

    static UpdaterSetup ready(QUrl feedURL) { return UpdaterSetup(Ready{std::move(feedURL)}); }
    static UpdaterSetup disabled(QString reason) { return UpdaterSetup(Disabled{std::move(reason)}); }

    // Checks the feed address (the one passed in, else the information's) and the public key.
    static UpdaterSetup resolve(const std::optional<QUrl>& feedURL, const QVariantMap& infoDictionary);
    // The raw 32-byte key under the public-key entry, when it is one.
    static std::optional<QByteArray> publicKey(const QVariantMap& infoDictionary);
    // The shipped information with the public key replaced by the settings' where they hold one.
    static QVariantMap withSettings(QVariantMap shipped, const PalvenorDefaults& settings);

    const std::variant<Ready, Disabled>& outcome() const { return outcome_; }
    bool operator==(const UpdaterSetup&) const = default;

private:
    explicit UpdaterSetup(std::variant<Ready, Disabled> outcome) : outcome_(std::move(outcome)) {}

    std::variant<Ready, Disabled> outcome_;
};

// Where each application of the family finds its appcast.
namespace PalvenorUpdateFeed {

// The family's update address.
const QUrl& base();
// The base, the app id as a folder, then "appcast.xml"; none for an app id that is empty,
// begins with "-" or holds anything but lower-case ASCII letters, digits and "-".
std::optional<QUrl> url(const QString& appID, const QUrl& base = PalvenorUpdateFeed::base());

} // namespace PalvenorUpdateFeed

} // namespace palvenor
