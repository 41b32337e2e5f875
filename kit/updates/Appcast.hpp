#pragma once

#include "kit/updates/SemanticVersion.hpp"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace palvenor {

// One download an appcast offers: an item of the feed with one of its enclosures.
//
// The feed is an RSS 2.0 channel in the usual appcast form: each item has a title, a
// description (the release notes), <sparkle:version> and optionally <sparkle:shortVersionString>,
// and an enclosure with url, length, sparkle:os and sparkle:edSignature (the base64 Ed25519
// signature of the file's bytes). Versions may also stand as enclosure attributes.
struct AppcastItem {
    QString title;
    QString version;
    QString shortVersion;
    // As the feed writes it, often HTML; show it only through releaseNotesText().
    QString releaseNotes;
    QUrl url;
    // None when the feed gives no length or one that is not a 64-bit count.
    std::optional<qint64> length;
    // The enclosure's url and length as the feed writes them, to name what cannot be used.
    QString urlText;
    QString lengthText;
    // An enclosure without sparkle:os is for macOS, as in every appcast.
    QString os;
    std::optional<QString> signature;

    // The version as shown to people: the short version where the feed gives one.
    QString displayVersion() const;
    bool operator==(const AppcastItem&) const = default;
};

namespace Appcast {

inline const QString sparkleNamespace = QStringLiteral("http://www.andymatuschak.org/xml-namespaces/sparkle");
inline const QString thisPlatform = QStringLiteral("linux");
// A real appcast is four elements deep (rss, channel, item, enclosure); deeper nesting only
// costs time and memory before the feed fails anyway.
inline constexpr int maximumDepth = 32;

// Every enclosure of the feed, in feed order. Throws UpdateError when the bytes are not a
// well-formed RSS document; a document type declaration is refused, so no entity is expanded,
// and so are elements nested more than maximumDepth deep.
std::vector<AppcastItem> parse(const QByteArray& feed);

// The item for the platform with the highest version above the running one (semantic version
// order; the first of equal ones), or none. Items whose version does not parse are passed over.
std::optional<AppcastItem> newestUpdate(const std::vector<AppcastItem>& items, const SemanticVersion& running,
                                        const QString& platform = thisPlatform);

} // namespace Appcast

// Release notes as plain text: paragraphs, line breaks and list items become lines, every other
// tag is dropped and the common character references are decoded. Nothing is ever rendered as
// markup, so a feed cannot run script, load images or hide links.
QString releaseNotesText(const QString& notes);

} // namespace palvenor
