/*
 * Turns the bytes of an update feed into a list of downloads, picks the one to offer, and reduces
 * release notes to plain text. Appcast::parse() runs a fresh FeedReader, whose expat callbacks
 * keep the path of open elements in path_ and use its depth to decide what an element means. Each
 * closed item adds one entry per enclosure to items_. newestUpdate() then works on that list
 * alone, and releaseNotesText() is a separate step for display.
 */
#include "kit/updates/Appcast.hpp"

#include "kit/updates/UpdateError.hpp"

#include <QRegularExpression>

#include <expat.h>

#include <memory>

namespace palvenor {

namespace {

// Expat reports a namespaced name as the namespace URI, this character and the local name.
// sparkle() builds the same form, so the prefix a feed chooses does not matter, and a title from
// another namespace does not equal the bare "title".
constexpr char kSeparator = '|';

QString sparkle(const char* local) { return Appcast::sparkleNamespace + QChar(kSeparator) + QLatin1String(local); }

// " 1024 " gives 1024 and "0" gives 0, while "-5", "12 MB" and a number too big for 64 bits give
// none.
std::optional<qint64> parseLength(const QString& text) {
    bool ok = false;
    const qint64 length = text.trimmed().toLongLong(&ok);
    if (!ok || length < 0) return std::nullopt;
    return length;
}

// Walks the feed with expat, collecting items under rss/channel.
class FeedReader {
public:
    std::vector<AppcastItem> read(const QByteArray& feed) {
        // The encoding given here overrides the one the document declares. The pointer frees the
        // parser on the throwing paths too.
        std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreateNS("UTF-8", kSeparator),
                                                                            &XML_ParserFree);
        if (!parser) throw UpdateError(QStringLiteral("The update feed could not be read: out of memory."));
        parser_ = parser.get();
        XML_SetUserData(parser_, this);
        XML_SetElementHandler(parser_, &FeedReader::onStart, &FeedReader::onEnd);
        XML_SetCharacterDataHandler(parser_, &FeedReader::onText);
        XML_SetStartDoctypeDeclHandler(parser_, &FeedReader::onDoctype);
        // The whole feed goes in as one final piece, so a document that breaks off early is an
        // error. Items collected before an error are not returned.
        if (XML_Parse(parser_, feed.constData(), int(feed.size()), XML_TRUE) == XML_STATUS_ERROR) {
            // After refuse() expat itself only reports that parsing was aborted, so the recorded
            // reason takes precedence. It is thrown here, after XML_Parse() has returned, and not
            // from a callback, where it would have to pass through expat's C code.
            const QString reason =
                refusal_.isEmpty() ? QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(parser_))) : refusal_;
            throw UpdateError(QStringLiteral("The update feed could not be read: %1 (line %2).")
                                  .arg(reason, QString::number(XML_GetCurrentLineNumber(parser_))));
        }
        return std::move(items_);
    }

private:
    static void onStart(void* user, const XML_Char* name, const XML_Char** attributes) {
        static_cast<FeedReader*>(user)->start(QString::fromUtf8(name), attributes);
    }
    static void onEnd(void* user, const XML_Char* name) {
        static_cast<FeedReader*>(user)->end(QString::fromUtf8(name));
    }
    static void onText(void* user, const XML_Char* text, int length) {
        // Expat may deliver the text of one element in several pieces, so each is appended.
        static_cast<FeedReader*>(user)->text_ += QString::fromUtf8(text, length);
    }
    static void onDoctype(void* user, const XML_Char*, const XML_Char*, const XML_Char*, int) {
        auto* reader = static_cast<FeedReader*>(user);
        reader->refuse(QStringLiteral("document type declarations are not allowed"));
    }

    void refuse(const QString& reason) {
        refusal_ = reason;
        XML_StopParser(parser_, XML_FALSE);
    }

    void start(const QString& name, const XML_Char** attributes) {
        // Pushed before any refusal below, because expat may still report the end of an empty
        // element after it was stopped, and end() then removes this entry.
        path_ << name;
        text_.clear();
        if (path_.size() > Appcast::maximumDepth) {
            refuse(QStringLiteral("its elements are nested more than %1 deep").arg(Appcast::maximumDepth));
        } else if (path_.size() == 1 && name != QLatin1String("rss")) {
            refuse(QStringLiteral("it is not an RSS document"));
        } else if (inItem() && path_.size() == 3) {
            // The path already includes the item itself here, so this runs once as each item opens
            // and keeps values of the previous item out.
            item_ = AppcastItem{};
            enclosures_.clear();
        } else if (inItem() && path_.size() == 4 && name == QLatin1String("enclosure")) {
            AppcastItem enclosure;
            // Expat passes names and values in turn, ended by a null name.
            for (int i = 0; attributes[i]; i += 2) {
                const QString key = QString::fromUtf8(attributes[i]);
                const QString value = QString::fromUtf8(attributes[i + 1]);
                if (key == QLatin1String("url")) {
                    enclosure.urlText = value.trimmed();
                    // Strict parsing leaves a malformed address invalid instead of repairing it;
                    // urlText still holds what the feed wrote.
                    enclosure.url = QUrl(enclosure.urlText, QUrl::StrictMode);
                } else if (key == QLatin1String("length")) {
                    enclosure.lengthText = value.trimmed();
                    enclosure.length = parseLength(value);
                } else if (key == sparkle("os")) {
                    enclosure.os = value.trimmed();
                } else if (key == sparkle("edSignature")) {
                    enclosure.signature = value.trimmed();
                } else if (key == sparkle("version")) {
                    enclosure.version = value.trimmed();
                } else if (key == sparkle("shortVersionString")) {
                    enclosure.shortVersion = value.trimmed();
                }
            }
            enclosures_.push_back(std::move(enclosure));
        }
    }

    void end(const QString& name) {
        // The closing element is still on the path, so depth 4 means a direct child of the item.
        // The channel's own title, at depth 3, is not taken for an item's.
        if (inItem() && path_.size() == 4) {
            const QString text = text_.trimmed();
            if (name == QLatin1String("title"))
                item_.title = text;
            else if (name == QLatin1String("description"))
                item_.releaseNotes = text;
            else if (name == sparkle("version"))
                item_.version = text;
            else if (name == sparkle("shortVersionString"))
                item_.shortVersion = text;
        } else if (inItem() && path_.size() == 3) {
            // Waits for the item's end because its version may follow the enclosure.
            finishItem();
        }
        path_.removeLast();
        text_.clear();
    }

    bool inItem() const {
        // The size test must come first, as it guards the two index reads.
        return path_.size() >= 3 && path_[1] == QLatin1String("channel") && path_[2] == QLatin1String("item");
    }

    // The item's own elements win over the versions an enclosure carries.
    void finishItem() {
        // An item with a Linux and a macOS enclosure yields two entries with the same title and
        // notes; one without an enclosure yields none.
        for (AppcastItem& enclosure : enclosures_) {
            AppcastItem entry = item_;
            entry.url = enclosure.url;
            entry.urlText = enclosure.urlText;
            entry.length = enclosure.length;
            entry.lengthText = enclosure.lengthText;
            entry.os = enclosure.os.isEmpty() ? QStringLiteral("macos") : enclosure.os;
            entry.signature = enclosure.signature;
            if (entry.version.isEmpty()) entry.version = enclosure.version;
            if (entry.shortVersion.isEmpty()) entry.shortVersion = enclosure.shortVersion;
            items_.push_back(std::move(entry));
        }
    }

    XML_Parser parser_ = nullptr;
    QStringList path_;
    QString text_;
    QString refusal_;
    AppcastItem item_;
    std::vector<AppcastItem> enclosures_;
    std::vector<AppcastItem> items_;
};

} // namespace

QString AppcastItem::displayVersion() const { return shortVersion.isEmpty() ? version : shortVersion; }

std::vector<AppcastItem> Appcast::parse(const QByteArray& feed) { return FeedReader().read(feed); }

std::optional<AppcastItem> Appcast::newestUpdate(const std::vector<AppcastItem>& items, const SemanticVersion& running,
                                                 const QString& platform) {
    std::optional<AppcastItem> newest;
    std::optional<SemanticVersion> newestVersion;
    for (const AppcastItem& item : items) {
        if (item.os.compare(platform, Qt::CaseInsensitive) != 0) continue;
        const auto version = SemanticVersion::parse(item.version);
        if (!version || *version <= running) continue;
        // The strict comparison keeps the first of equal versions. With 1.2.0 running, 1.3.0 is
        // taken first and 1.10.0 then replaces it, since the parts compare as numbers.
        if (!newestVersion || *version > *newestVersion) {
            newest = item;
            newestVersion = version;
        }
    }
    return newest;
}

QString releaseNotesText(const QString& notes) {
    static const QRegularExpression lineBreaks(QStringLiteral(R"(<\s*(br|/p|/div|/h[1-6]|/?ul|/?ol)\b[^>]*>)"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression listItems(QStringLiteral(R"(<\s*li\b[^>]*>)"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression hidden(
        QStringLiteral(R"(<\s*(script|style)\b[^>]*>.*?<\s*/\s*\1\s*>)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tags(QStringLiteral(R"(<[^>]*>?)"));
    static const QRegularExpression numericReference(QStringLiteral(R"(&#(x[0-9A-Fa-f]+|[0-9]+);)"));
    static const QRegularExpression spaces(QStringLiteral(R"([ \t\r\f]+)"));
    static const QRegularExpression blankLines(QStringLiteral(R"(\n\s*\n\s*(\n\s*)+)"));
    static const QRegularExpression sourceLineBreaks(QStringLiteral(R"(\s*\n\s*)"));

    QString text = notes;
    // Scripts and styles go first, with their content; removing only their tags would leave the
    // code as text.
    text.replace(hidden, QString());
    // In markup a line break of the source is a space; plain notes keep their lines.
    if (notes.contains(u'<')) text.replace(sourceLineBreaks, QStringLiteral(" "));
    text.replace(listItems, QStringLiteral("\n• "));
    text.replace(lineBreaks, QStringLiteral("\n"));
    // Tags go before references are decoded, so an escaped "&lt;b&gt;" survives as the visible
    // text "<b>".
    text.replace(tags, QString());

    QString decoded;
    qsizetype from = 0;
    for (auto it = numericReference.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        decoded += text.mid(from, match.capturedStart() - from);
        const QString digits = match.captured(1);
        bool ok = false;
        const uint code = digits.startsWith(u'x') ? digits.mid(1).toUInt(&ok, 16) : digits.toUInt(&ok, 10);
        // Control characters, surrogates and values beyond Unicode's range are dropped, as are
        // numbers that overflow.
        const bool printable = ok && code >= 0x20 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
        if (printable) decoded += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        from = match.capturedEnd();
    }
    decoded += text.mid(from);
    // "&amp;" is replaced last so that "&amp;lt;" ends as "&lt;" and is not decoded twice.
    decoded.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "))
        .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));

    decoded.replace(spaces, QStringLiteral(" "));
    QStringList lines;
    for (const QString& line : decoded.split(u'\n')) lines << line.trimmed();
    // Lines are trimmed before this, and three or more breaks shrink to two:
    // "<p>New</p><ul><li>Fast</li></ul>" has three between its texts and ends as "New", one blank
    // line and "• Fast".
    return lines.join(u'\n').replace(blankLines, QStringLiteral("\n\n")).trimmed();
}

} // namespace palvenor
