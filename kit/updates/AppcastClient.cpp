#include "kit/updates/AppcastClient.hpp"

#include "kit/updates/UpdateError.hpp"
#include "kit/updates/UpdateSignature.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

namespace palvenor {

namespace {

constexpr int kMaximumNameAttempts = 1000;

bool isHttps(const QUrl& url) {
    return url.isValid() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
           !url.host().isEmpty();
}

QString address(const QUrl& url) { return url.toDisplayString(QUrl::RemoveUserInfo); }

// Refuses an item that could not be downloaded and checked safely.
void checkDownloadable(const AppcastItem& item) {
    const QString version = item.displayVersion();
    if (!isHttps(item.url)) {
        throw UpdateError(
            QStringLiteral("The download of version %1 is not an https address: %2").arg(version, address(item.url)));
    }
    if (!item.length) {
        throw UpdateError(QStringLiteral("The feed gives no size for the download of version %1.").arg(version));
    }
    if (!item.signature || item.signature->isEmpty()) {
        throw UpdateError(QStringLiteral("Version %1 is not signed, so it was not downloaded.").arg(version));
    }
    const auto signature = UpdateSignature::decodeStrictBase64(*item.signature);
    if (!signature || signature->size() != UpdateSignature::signatureSize) {
        throw UpdateError(
            QStringLiteral("The signature of version %1 is malformed, so it was not downloaded.").arg(version));
    }
}

// "name.ext" becomes "name-2.ext" for the second try; archives keep ".tar.gz" and the like whole.
QString candidateName(const QString& name, int attempt) {
    if (attempt == 0) return name;
    static const QRegularExpression suffix(QStringLiteral(R"((\.tar)?\.[A-Za-z0-9]+$)"));
    const QRegularExpressionMatch match = suffix.match(name);
    const qsizetype cut = match.hasMatch() && match.capturedStart() > 0 ? match.capturedStart() : name.size();
    return name.left(cut) + QStringLiteral("-%1").arg(attempt + 1) + name.mid(cut);
}

} // namespace

QString updateFileName(const QUrl& url) {
    QString name;
    for (QChar c : url.fileName()) {
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.' ||
            c == u'-' || c == u'_') {
            name += c;
        }
    }
    while (name.startsWith(u'.')) name.remove(0, 1);
    return name.isEmpty() ? QStringLiteral("update") : name;
}

AppcastClient::AppcastClient(UpdateTransport& transport, Settings settings)
    : transport_(transport), settings_(std::move(settings)) {}

std::optional<AppcastItem> AppcastClient::findUpdate(std::stop_token stop) const {
    if (!isHttps(settings_.feedURL)) {
        throw UpdateError(
            QStringLiteral("The update feed is not an https address: %1").arg(address(settings_.feedURL)));
    }
    QByteArray feed;
    transport_.get(
        settings_.feedURL,
        [&feed](QByteArrayView piece) {
            if (feed.size() + piece.size() > maximumFeedSize) {
                throw UpdateError(QStringLiteral("The update feed is too large to be an appcast."));
            }
            feed.append(piece);
        },
        stop);
    if (stop.stop_requested()) throw UpdateCancelled();
    auto update = Appcast::newestUpdate(Appcast::parse(feed), settings_.runningVersion, settings_.platform);
    if (update) checkDownloadable(*update);
    return update;
}

QString AppcastClient::download(const AppcastItem& item, std::stop_token stop, const Progress& progress) const {
    checkDownloadable(item);
    const QString version = item.displayVersion();
    const qint64 expected = *item.length;
    QDir folder(settings_.downloadFolder);
    if (!folder.mkpath(QStringLiteral("."))) {
        throw UpdateError(QStringLiteral("Could not create the download folder %1.").arg(folder.path()));
    }
    QTemporaryFile file(folder.filePath(QStringLiteral(".palvenor-update-XXXXXX.part")));
    if (!file.open()) {
        throw UpdateError(
            QStringLiteral("Could not write to the download folder %1: %2").arg(folder.path(), file.errorString()));
    }

    qint64 received = 0;
    const auto sizeMismatch = [&](qint64 actual) {
        return UpdateError(
            QStringLiteral("The download of version %1 has a different size than the feed gives (%2 bytes, not %3), "
                           "so it was discarded.")
                .arg(version)
                .arg(actual)
                .arg(expected));
    };
    transport_.get(
        item.url,
        [&](QByteArrayView piece) {
            if (received + piece.size() > expected) throw sizeMismatch(received + piece.size());
            if (file.write(piece.data(), piece.size()) != piece.size()) {
                throw UpdateError(QStringLiteral("Could not save the download: %1").arg(file.errorString()));
            }
            received += piece.size();
            if (progress) progress(received, expected);
        },
        stop);
    if (stop.stop_requested()) throw UpdateCancelled();
    if (received != expected) throw sizeMismatch(received);
    if (!file.flush()) throw UpdateError(QStringLiteral("Could not save the download: %1").arg(file.errorString()));

    // The bytes checked are the bytes on disk, read back, not the ones that went past in memory.
    file.seek(0);
    const QByteArray bytes = file.readAll();
    const QByteArray signature = *UpdateSignature::decodeStrictBase64(*item.signature);
    if (bytes.size() != expected || !UpdateSignature::verify(bytes, signature, settings_.publicKey)) {
        throw UpdateError(QStringLiteral("The signature of version %1 does not match the download, so it was "
                                         "discarded.")
                              .arg(version));
    }
    if (stop.stop_requested()) throw UpdateCancelled();

    const QString name = updateFileName(item.url);
    for (int attempt = 0; attempt < kMaximumNameAttempts; ++attempt) {
        const QString target = folder.filePath(candidateName(name, attempt));
        if (QFileInfo::exists(target)) continue;
        if (file.rename(target)) {
            file.setAutoRemove(false);
            return target;
        }
    }
    throw UpdateError(QStringLiteral("Could not name the download in %1: %2").arg(folder.path(), file.errorString()));
}

} // namespace palvenor
