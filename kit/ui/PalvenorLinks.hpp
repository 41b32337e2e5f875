#pragma once

#include <QString>
#include <QUrl>

namespace palvenor {

// The family website's addresses. The per-app pages take the app's raw slug text (normally the
// shared identity's appID) and normalise it.
namespace PalvenorLinks {

// The site's base address (https, no path, no trailing "/") and its domain as display text.
inline const QString siteAddress = QStringLiteral("https://palvenor.com");
inline const QString siteDomain = QStringLiteral("palvenor.com");

QUrl home();
// The "Website" help link: the home page, kept apart because the about view leaves it out of its
// help row.
QUrl website();
QUrl support();
QUrl terms();
QUrl privacy();

QUrl docs(const QString& appID);
// The shared guides page, scrolled to the app's section.
QUrl guides(const QString& appID);
QUrl apps(const QString& appID);

// Lower-cased, keeping only letters, numbers and "-" (by user-perceived character); "palvenor"
// when nothing is left.
QString slug(const QString& text);

} // namespace PalvenorLinks

} // namespace palvenor
