/*
 * Builds the website's addresses from one base address. Fixed pages are parsed once, at the first
 * call, and returned as copies of a static; per-app pages are built anew at each call, with the
 * app's text passed through slug first. Since slug is public, other code can get the same form of
 * the text that the addresses use.
 */
#include "kit/ui/PalvenorLinks.hpp"

#include <QTextBoundaryFinder>

namespace palvenor::PalvenorLinks {

namespace {

// A character counts by its first code point, as the family's other applications count it.
bool keepsCharacter(QStringView character) {
    if (character == u"-") return true;
    // Converting to UCS-4 joins surrogate pairs, so letters beyond the basic plane are judged as
    // letters and not as halves.
    const char32_t first = QStringView(character).toUcs4().value(0);
    return QChar::isLetter(first) || QChar::isNumber(first);
}

QUrl fixed(const char* path) { return QUrl(siteAddress + QLatin1String(path), QUrl::StrictMode); }

// Joined as text and parsed as one address, which percent-encodes what is not ASCII.
QUrl perApp(const char* prefix, const QString& appID) {
    return QUrl(siteAddress + QLatin1String(prefix) + slug(appID));
}

} // namespace

QUrl home() {
    static const QUrl url = fixed("/");
    return url;
}

QUrl website() {
    static const QUrl url = fixed("/");
    return url;
}

QUrl support() {
    static const QUrl url = fixed("/support");
    return url;
}

QUrl terms() {
    static const QUrl url = fixed("/terms");
    return url;
}

QUrl privacy() {
    static const QUrl url = fixed("/privacy");
    return url;
}

QUrl docs(const QString& appID) { return perApp("/docs/", appID); }

QUrl guides(const QString& appID) { return perApp("/guides#", appID); }

QUrl apps(const QString& appID) { return perApp("/apps/", appID); }

// Spaces and punctuation vanish and are not replaced by "-": "My App 2!" becomes "myapp2".
QString slug(const QString& text) {
    const QString lower = text.toLower();
    QString result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, lower);
    qsizetype start = 0;
    // The finder returns -1 past the end, so empty text skips the loop and gets the fallback.
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        const QStringView character = QStringView(lower).sliced(start, end - start);
        if (keepsCharacter(character)) result += character;
        start = end;
    }
    return result.isEmpty() ? QStringLiteral("palvenor") : result;
}

} // namespace palvenor::PalvenorLinks
