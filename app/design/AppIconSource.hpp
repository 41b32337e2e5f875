#pragma once

// App icons by address for the views that show them: each address is read once in the
// background and kept decoded (at most 128 points square); a failed address stays a placeholder
// for the rest of the run. Only https is read: an http address is read at the same host and path
// over https (plain http only on the loopback host). With a disk cache, an icon kept there is
// read from disk instead, and a fetched one is kept there.

#include <QHash>
#include <QList>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "app/bridge/BackgroundJobs.hpp"
#include "app/platform/IconDiskCache.hpp"
#include "sources/HTTPClient.hpp"

namespace kestravo {

class AppIconSource : public QObject {
    Q_OBJECT

public:
    // Reads the bytes at an address on a background thread; throws when it cannot.
    using Fetch = std::function<std::string(const std::string& url)>;

    explicit AppIconSource(Fetch fetch, std::optional<IconDiskCache> cache = std::nullopt, QObject* parent = nullptr);
    // The program's source: icons fetched through its HTTP client.
    static AppIconSource* overHttp(HTTPClient http, std::optional<IconDiskCache> cache, QObject* parent);

    // The icon when it is loaded; otherwise starts loading it (once) and gives none.
    std::optional<QImage> icon(const QString& url);
    // Where the icon named by `url` is read from; none when it is not read at all.
    static std::optional<QString> fetchAddress(const QString& url);

Q_SIGNALS:
    void iconLoaded(const QString& url);

private:
    // A screenful of icons waits its turn rather than holding a thread each.
    static constexpr int kMostRunning = 4;

    void startWaiting();

    Fetch fetch_;
    std::optional<IconDiskCache> cache_;
    QHash<QString, QImage> images_;
    QSet<QString> requested_;
    // Each waiting icon: its address as named, and where it is read from.
    QList<std::pair<QString, QString>> waiting_;
    int running_ = 0;
    BackgroundJobs jobs_;
};

}
