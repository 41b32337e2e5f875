/*
 * Supplies app icons by address without making the caller wait: an icon already in memory is
 * returned at once, any other is queued and announced by a signal once loaded. A load tries the
 * optional disk cache, then fetches, shrinks and stores the image. Asking and finishing both lead
 * to startWaiting, which keeps the number of running loads within a limit.
 */
#include "app/design/AppIconSource.hpp"

#include <QBuffer>
#include <QUrl>

#include <stdexcept>

namespace kestravo {

namespace {

constexpr int kLargestSide = 128;
// The store's largest artwork is a few hundred kilobytes.
constexpr AnswerBounds kIconBounds{4 * 1024 * 1024, 60};

// The image in the bytes, cut down to the largest side; a null image when they hold none.
QImage decoded(const std::string& bytes) {
    QImage image = QImage::fromData(QByteArray::fromStdString(bytes));
    // A 512 by 256 image becomes 128 by 64; one that already fits is never enlarged.
    if (image.width() > kLargestSide || image.height() > kLargestSide) {
        image = image.scaled(kLargestSide, kLargestSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

std::string pngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// The url is the address after fetchAddress, so an http name and its https form share one disk
// entry. A kept entry that no longer decodes is removed and fetched anew. Throwing on bytes that
// are no image keeps them out of the cache and ends the load as a failure.
QImage load(const AppIconSource::Fetch& fetch, const std::optional<IconDiskCache>& cache, const std::string& url) {
    if (cache) {
        if (const auto kept = cache->read(url)) {
            QImage image = decoded(*kept);
            if (!image.isNull()) return image;
            cache->remove(url);
        }
    }
    QImage image = decoded(fetch(url));
    if (image.isNull()) throw std::runtime_error("not an image");
    // The cache keeps the icon as drawn: smaller than the store's artwork and decoded faster.
    if (cache) cache->write(url, pngBytes(image));
    return image;
}

}

AppIconSource::AppIconSource(Fetch fetch, std::optional<IconDiskCache> cache, QObject* parent)
    : QObject(parent), fetch_(std::move(fetch)), cache_(std::move(cache)) {}

AppIconSource* AppIconSource::overHttp(HTTPClient http, std::optional<IconDiskCache> cache, QObject* parent) {
    return new AppIconSource(
        [http = std::move(http)](const std::string& url) { return http.get(url, {}, "app icon", kIconBounds).body; },
        std::move(cache), parent);
}

std::optional<QString> AppIconSource::fetchAddress(const QString& url) {
    const QUrl address(url, QUrl::StrictMode);
    if (!address.isValid() || address.host().isEmpty()) return std::nullopt;
    if (address.scheme() == QLatin1String("https")) return url;
    if (address.scheme() != QLatin1String("http")) return std::nullopt;
    // Loopback addresses keep plain http.
    if (address.host() == QLatin1String("127.0.0.1") || address.host() == QLatin1String("localhost")) return url;
    // Older apps' artwork is named over http; the artwork hosts serve the same path over https.
    return QStringLiteral("https") + url.mid(url.indexOf(u':'));
}

// The address stays in requested_ after its load ends, so a failed one is not tried again by this
// object. One that cannot be fetched is not recorded and is simply refused each time.
std::optional<QImage> AppIconSource::icon(const QString& url) {
    if (const auto found = images_.constFind(url); found != images_.constEnd()) return *found;
    if (requested_.contains(url)) return std::nullopt;
    const auto address = fetchAddress(url);
    if (!address) return std::nullopt;
    requested_.insert(url);
    waiting_.push_back({url, *address});
    startWaiting();
    return std::nullopt;
}

void AppIconSource::startWaiting() {
    while (running_ < kMostRunning && !waiting_.empty()) {
        const auto [url, address] = waiting_.takeFirst();
        ++running_;
        jobs_.run(
            this,
            [fetch = fetch_, cache = cache_, address = address.toStdString()] { return load(fetch, cache, address); },
            [this, url](QImage image) {
                // The slot is freed and the image stored before the signal, so a listener that
                // calls icon() at once finds this image and can start another load.
                --running_;
                images_.insert(url, image);
                Q_EMIT iconLoaded(url);
                startWaiting();
            },
            [this](const std::exception_ptr&) {
                // A failure sends no signal, but must free its slot too, or the queue would in
                // time stand still.
                --running_;
                startWaiting();
            });
    }
}

}
