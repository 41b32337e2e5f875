#pragma once

#include <QList>
#include <QString>
#include <QUrl>

namespace palvenor {

// One link of the family's Help menu and of the about view's help row.
struct PalvenorHelpLink {
    QString title;
    // The title in the about view's help row.
    QString shortTitle;
    QUrl url;
    // In a menu, a separator comes before the item.
    bool startsSection = false;

    // The link's identity in lists.
    QString key() const { return url.toString(QUrl::FullyEncoded); }
    bool operator==(const PalvenorHelpLink&) const = default;

    // Documentation, guides, support, then the website, terms and privacy pages.
    static QList<PalvenorHelpLink> standardLinks(const QString& appID, const QString& appName);
};

} // namespace palvenor
