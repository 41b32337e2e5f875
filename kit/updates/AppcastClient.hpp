#pragma once

#include "kit/updates/Appcast.hpp"
#include "kit/updates/SemanticVersion.hpp"
#include "kit/updates/UpdateTransport.hpp"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <stop_token>

namespace palvenor {

// The updater's work, each step blocking on the calling thread: read the feed, choose the
// update, download it and verify its signature. Every step throws UpdateError with words for
// the user, or UpdateCancelled once stop is requested.
class AppcastClient {
public:
    struct Settings {
        QUrl feedURL;
        // The raw 32-byte Ed25519 key that update files must be signed with.
        QByteArray publicKey;
        SemanticVersion runningVersion;
        QString downloadFolder;
        QString platform = Appcast::thisPlatform;
    };

    using Progress = std::function<void(qint64 received, qint64 total)>;

    static constexpr qint64 maximumFeedSize = 8 * 1024 * 1024;
    // A desktop program's release archive is tens of megabytes; this leaves room for one many
    // times larger while a feed cannot make the updater fill the disk.
    static constexpr qint64 maximumDownloadSize = qint64(512) * 1024 * 1024;

    AppcastClient(UpdateTransport& transport, Settings settings);

    // The newest update for this platform, or none when the running version is the newest. The
    // chosen item must be one that can be downloaded safely: an https address, a length and a
    // well-formed signature.
    std::optional<AppcastItem> findUpdate(std::stop_token stop) const;

    // Downloads the item into a hidden temporary file in the download folder, checks its size
    // and its signature over exactly the bytes on disk, and only then gives it its name there.
    // Returns the file's path. On any failure or cancellation no file is left behind.
    QString download(const AppcastItem& item, std::stop_token stop, const Progress& progress = {}) const;

private:
    UpdateTransport& transport_;
    Settings settings_;
};

// The name an update file is saved under: the last segment of its address with every character
// but ASCII letters, digits, ".", "-" and "_" dropped and no leading dot; "update" when nothing
// is left.
QString updateFileName(const QUrl& url);

} // namespace palvenor
