/*
 * Builds the texts of a search result: mostly fixed words joined to an app's fields or to figures
 * in the current locale. Marking the query's words is the one real algorithm. The name is
 * lower-cased together with a map back to its own positions, the words are searched in the lowered
 * text, and hits are translated through the map. Ranges come out word by word, so they may be
 * unsorted, overlap or repeat.
 */
#include "app/format/AppSearchText.hpp"

#include <QDateTime>
#include <QLocale>
#include <QStringList>

#include <unordered_map>

#include "app/format/DisplayFormat.hpp"

namespace kestravo {

namespace {

// The name lower-cased code point by code point, with where each code point of the name begins
// and ends in it; an occurrence is marked only when both its ends fall on such places.
struct LoweredName {
    QString text;
    // Keys are positions in text, values positions in the name. If the name's first unit
    // lower-cases to two, key 2 maps to 1 and position 1 has no entry.
    std::unordered_map<qsizetype, qsizetype> namePosition;
};

LoweredName lowered(const QString& name) {
    LoweredName result;
    result.namePosition[0] = 0;
    qsizetype at = 0;
    while (at < name.size()) {
        // A surrogate pair is lowered as a whole. A high surrogate that ends the name counts as
        // one unit, so at never passes the name's size.
        const qsizetype width = name.at(at).isHighSurrogate() && at + 1 < name.size() ? 2 : 1;
        result.text += name.mid(at, width).toLower();
        at += width;
        result.namePosition[result.text.size()] = at;
    }
    return result;
}

}

std::vector<TextRange> queryHighlights(const QString& name, const QString& query) {
    const LoweredName lower = lowered(name);
    std::vector<TextRange> ranges;
    for (const QString& word : query.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Counted in code points: an emoji of two UTF-16 units is still one character and is left
        // out.
        if (word.toUcs4().size() <= 1) continue;
        // The search resumes behind the hit, so one word's hits never overlap: "ana" marks
        // "banana" once, at 1.
        for (qsizetype found = lower.text.indexOf(word); found >= 0;
             found = lower.text.indexOf(word, found + word.size())) {
            const auto start = lower.namePosition.find(found);
            const auto end = lower.namePosition.find(found + word.size());
            // A hit that starts or ends inside an expanded letter has no place in the name; the
            // search goes on behind it.
            if (start == lower.namePosition.end() || end == lower.namePosition.end()) continue;
            ranges.push_back({start->second, end->second - start->second});
        }
    }
    return ranges;
}

QString developerLine(const StoreApp& app) {
    QString line = QString::fromStdString(app.developerName);
    if (app.primaryGenreName) line += QStringLiteral(" \u00B7 ") + QString::fromStdString(*app.primaryGenreName);
    return line;
}

QString ratingCountText(std::int64_t count) {
    return QStringLiteral("Rating count: ") + QLocale().toString(static_cast<qlonglong>(count));
}

QString averageRatingText(double rating) {
    return QStringLiteral("Average rating: ") + QLocale().toString(rating, 'f', 1);
}

QString releasedText(const Date& date) {
    // The instant becomes a calendar day in the computer's time zone.
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count();
    const QDate day = QDateTime::fromMSecsSinceEpoch(milliseconds).date();
    return QStringLiteral("Released: ") + QLocale().toString(day, QStringLiteral("MMM d, yyyy"));
}

QString resultsCountText(std::size_t count) { return QString::number(count) + QStringLiteral(" results"); }

QString rankingKeywordsTitle(const StoreApp& app) {
    return QString::fromStdString(app.name) + QStringLiteral(" keywords");
}

QString rankingKeywordsSubtitle(std::size_t rows, const std::string& marketKey) {
    if (rows == 0) {
        return QStringLiteral("No stored searches include this app yet. Track or research related keywords first.");
    }
    return QStringLiteral("Ranks for ") + QString::number(rows) +
           QStringLiteral(" keywords Kestravo has searched in ") + QString::fromStdString(storefrontLabel(marketKey));
}

}
