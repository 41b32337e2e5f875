#include "app/design/AppIconSource.hpp"

#include <QUrl>

#include <stdexcept>

namespace kestravo {

namespace {

constexpr int kLargestSide = 128;

}

AppIconSource::AppIconSource(Fetch fetch, QObject* parent) : QObject(parent), fetch_(std::move(fetch)) {}

bool AppIconSource::isLoadable(const QString& url) {
    const QUrl address(url, QUrl::StrictMode);
    if (!address.isValid() || address.host().isEmpty()) return false;
    if (address.scheme() == QLatin1String("https")) return true;
    return address.scheme() == QLatin1String("http") &&
           (address.host() == QLatin1String("127.0.0.1") || address.host() == QLatin1String("localhost"));
}

std::optional<QImage> AppIconSource::icon(const QString& url) {
    if (const auto found = images_.constFind(url); found != images_.constEnd()) return *found;
    if (requested_.contains(url) || !isLoadable(url)) return std::nullopt;
    requested_.insert(url);
    jobs_.run(
        this,
        [fetch = fetch_, address = url.toStdString()] {
            const std::string bytes = fetch(address);
            QImage image = QImage::fromData(QByteArray::fromStdString(bytes));
            if (image.isNull()) throw std::runtime_error("not an image");
            if (image.width() > kLargestSide || image.height() > kLargestSide) {
                image = image.scaled(kLargestSide, kLargestSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            }
            return image;
        },
        [this, url](QImage image) {
            images_.insert(url, image);
            Q_EMIT iconLoaded(url);
        },
        ignoreFailure);
    return std::nullopt;
}

}
