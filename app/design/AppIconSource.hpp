#pragma once

// App icons by address for the views that show them: each address is read once in the
// background and kept decoded (at most 128 points square); a failed address stays a placeholder
// for the rest of the run. Only https addresses (and http on the loopback host) are read.

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <string>

#include "app/bridge/BackgroundJobs.hpp"

namespace kestravo {

class AppIconSource : public QObject {
    Q_OBJECT

public:
    // Reads the bytes at an address on a background thread; throws when it cannot.
    using Fetch = std::function<std::string(const std::string& url)>;

    explicit AppIconSource(Fetch fetch, QObject* parent = nullptr);

    // The icon when it is loaded; otherwise starts loading it (once) and gives none.
    std::optional<QImage> icon(const QString& url);
    static bool isLoadable(const QString& url);

Q_SIGNALS:
    void iconLoaded(const QString& url);

private:
    Fetch fetch_;
    QHash<QString, QImage> images_;
    QSet<QString> requested_;
    BackgroundJobs jobs_;
};

}
