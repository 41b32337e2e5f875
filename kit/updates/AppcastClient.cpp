#include "kit/updates/AppcastClient.hpp"

#include "kit/updates/UpdateError.hpp"
#include "kit/updates/UpdateSignature.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace palvenor {

namespace {

constexpr int kMaximumNameAttempts = 1000;

bool isHttps(const QUrl& url) {
    return url.isValid() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
           !url.host().isEmpty();
}

QString address(const QUrl& url) { return url.toDisplayString(QUrl::RemoveUserInfo); }

bool isDecimalCount(const QString& text) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

UpdateError tooLarge(const QString& version, const QString& bytes) {
    return UpdateError(QStringLiteral("The download of version %1 is too large: the feed gives it %2 bytes, more "
                                      "than an update can be (%3 MiB), so it was not downloaded.")
                           .arg(version, bytes, QString::number(AppcastClient::maximumDownloadSize / (1024 * 1024))));
}

// Refuses an item that could not be downloaded and checked safely.
void checkDownloadable(const AppcastItem& item) {
    const QString version = item.displayVersion();
    if (item.urlText.isEmpty() && item.url.isEmpty()) {
        throw UpdateError(QStringLiteral("The feed gives no address for the download of version %1.").arg(version));
    }
    if (!isHttps(item.url)) {
        // An address that does not parse is named as the feed writes it.
        const QString named = item.url.isValid() ? address(item.url) : item.urlText;
        throw UpdateError(QStringLiteral("The download of version %1 is not an https address: %2").arg(version, named));
    }
    if (!item.length) {
        // Digits alone that a 64-bit count cannot hold are a size, only a very large one.
        if (isDecimalCount(item.lengthText)) throw tooLarge(version, item.lengthText);
        throw UpdateError(QStringLiteral("The feed gives no size for the download of version %1.").arg(version));
    }
    if (*item.length > AppcastClient::maximumDownloadSize) throw tooLarge(version, QString::number(*item.length));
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

// The file's bytes as they are on disk. They are read, never mapped: a mapping ends the program
// on an I/O error or on a file shortened under it. Ed25519 signs the message whole, so the check
// needs all of them at once.
std::unique_ptr<char[]> readBack(int fd, qint64 size, const QString& version) {
    std::unique_ptr<char[]> bytes;
    try {
        bytes = std::make_unique_for_overwrite<char[]>(size_t(size));
    } catch (const std::bad_alloc&) {
        throw UpdateError(QStringLiteral("The download of version %1 could not be read back to check its signature "
                                         "(not enough memory), so it was discarded.")
                              .arg(version));
    }
    for (qint64 done = 0; done < size;) {
        const ssize_t read = ::pread(fd, bytes.get() + done, size_t(size - done), off_t(done));
        if (read < 0 && errno == EINTR) continue;
        if (read < 0) {
            throw UpdateError(QStringLiteral("The download of version %1 could not be read back to check its "
                                             "signature (%2), so it was discarded.")
                                  .arg(version, QString::fromLocal8Bit(std::strerror(errno))));
        }
        if (read == 0) {
            throw UpdateError(QStringLiteral("The download of version %1 was shortened on disk before its signature "
                                             "could be checked, so it was discarded.")
                                  .arg(version));
        }
        done += read;
    }
    return bytes;
}

// Whether the signature holds for the file's bytes on disk.
bool signatureMatches(const QFile& file, qint64 size, const QString& version, const QByteArray& signature,
                      const QByteArray& publicKey) {
    const auto bytes = readBack(file.handle(), size, version);
    return UpdateSignature::verify(QByteArrayView(bytes.get(), qsizetype(size)), signature, publicKey);
}

bool isUnsupported(int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP; }

// Writes all of the bytes; 0 or the errno.
int writeAll(int fd, const char* bytes, ssize_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size_t(size));
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes += written;
        size -= written;
    }
    return 0;
}

// Copies the open file's bytes into a file created under the name, only where nothing at all
// holds it; 0 or the errno, and no new file then.
int copyToNewFile(int from, const QByteArray& target) {
    const int to = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (to < 0) return errno;
    std::vector<char> buffer(1 << 16);
    int error = 0;
    for (off_t offset = 0; error == 0;) {
        const ssize_t read = ::pread(from, buffer.data(), buffer.size(), offset);
        if (read < 0 && errno == EINTR) continue;
        if (read <= 0) {
            if (read < 0) error = errno;
            break;
        }
        error = writeAll(to, buffer.data(), read);
        offset += read;
    }
    if (::close(to) != 0 && error == 0) error = errno;
    if (error != 0) ::unlink(target.constData());
    return error;
}

// Gives the open file its new name only where nothing at all holds it, not even a link to
// nothing; the file keeps its old name otherwise. 0 or the errno.
int renameWithoutReplacing(const QFile& file, const QString& to) {
    const QByteArray source = QFile::encodeName(file.fileName());
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0) return 0;
    if (!isUnsupported(errno)) return errno;
    // A file system without that flag: a new hard link never replaces either.
    if (::link(source.constData(), target.constData()) != 0) {
        // Nor hard links (some FUSE file systems): a file created anew under the name takes a
        // copy of the verified bytes.
        if (errno != EPERM && !isUnsupported(errno)) return errno;
        if (const int error = copyToNewFile(file.handle(), target); error != 0) return error;
    }
    ::unlink(source.constData());
    return 0;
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
    std::error_code created;
    std::filesystem::create_directories(QFile::encodeName(folder.path()).toStdString(), created);
    if (created) {
        throw UpdateError(QStringLiteral("Could not create the download folder %1: %2")
                              .arg(folder.path(), QString::fromLocal8Bit(created.message())));
    }
    QTemporaryFile file(folder.filePath(QStringLiteral(".palvenor-update-XXXXXX.part")));
    // Asking for the name gives an unnamed temporary file one, so it can be renamed below.
    if (!file.open() || file.fileName().isEmpty()) {
        throw UpdateError(
            QStringLiteral("Could not write to the download folder %1: %2").arg(folder.path(), file.errorString()));
    }

    qint64 received = 0;
    const auto sizeMismatch = [&](qint64 actual) {
        return UpdateError(
            QStringLiteral("The download of version %1 has a different size than the feed gives (%2 bytes, not %3), "
                           "so it was discarded.")
                .arg(version, QString::number(actual), QString::number(expected)));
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

    const QByteArray signature = *UpdateSignature::decodeStrictBase64(*item.signature);
    if (file.size() != expected || !signatureMatches(file, expected, version, signature, settings_.publicKey)) {
        throw UpdateError(QStringLiteral("The signature of version %1 does not match the download, so it was "
                                         "discarded.")
                              .arg(version));
    }
    if (stop.stop_requested()) throw UpdateCancelled();

    const QString name = updateFileName(item.url);
    for (int attempt = 0; attempt < kMaximumNameAttempts; ++attempt) {
        const QString target = folder.filePath(candidateName(name, attempt));
        const int error = renameWithoutReplacing(file, target);
        if (error == 0) {
            file.setAutoRemove(false);
            return target;
        }
        if (error != EEXIST) {
            throw UpdateError(QStringLiteral("Could not name the download %1: %2")
                                  .arg(target, QString::fromLocal8Bit(std::strerror(error))));
        }
    }
    throw UpdateError(QStringLiteral("Could not name the download in %1: the first %2 names are taken.")
                          .arg(folder.path(), QString::number(kMaximumNameAttempts)));
}

} // namespace palvenor
