/*
 * Turns a tracked keyword row into what its table cells say, in three layers, and into the values
 * the table sorts by. cellText() gives the plain text, cellAccessibleText() starts from it and
 * adds or substitutes what is otherwise only drawn, and cellAccessibleDescription() compares
 * against it to avoid saying a note twice. The functions keep no state about rows, and the current
 * time is passed in, so the same input gives the same text.
 */
#include "app/keywords/KeywordCellTexts.hpp"

#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "app/format/KeywordCellText.hpp"
#include "app/format/NoteText.hpp"

namespace kestravo {

// Picks the largest unit that fits and drops the remainder, without rounding up. 90 seconds are 90
// / 60 = 1, so "1 min. ago"; 13 days are 1'123'200 seconds, which is 1 whole week, so "1 wk. ago".
std::string relativeDateText(Date date, Date now) {
    using namespace std::chrono;
    const bool future = date > now;
    // The earlier time is taken from the later one, so the number is never negative and the
    // direction survives only in `future`.
    const auto seconds = duration_cast<std::chrono::seconds>(future ? date - now : now - date).count();
    struct Unit {
        std::int64_t seconds;
        const char* one;
        const char* many;
    };
    // The order from large to small matters, as the loop stops at the first unit that fits. A year
    // counts as 365 days and a month as 30, so 364 days read "12 mo. ago".
    static constexpr Unit units[] = {{31'536'000, "yr.", "yr."}, {2'592'000, "mo.", "mo."}, {604'800, "wk.", "wk."},
                                     {86'400, "day", "days"},    {3'600, "hr.", "hr."},     {60, "min.", "min."},
                                     {1, "sec.", "sec."}};
    // These values remain when no unit fits, that is below one full second: "0 sec. ago".
    std::int64_t count = 0;
    const char* name = "sec.";
    for (const Unit& unit : units) {
        if (seconds >= unit.seconds) {
            count = seconds / unit.seconds;
            name = count == 1 ? unit.one : unit.many;
            break;
        }
    }
    const std::string amount = std::to_string(count) + " " + name;
    return future ? "in " + amount : amount + " ago";
}

std::string lastUpdateText(const std::optional<Date>& lastUpdate, Date now) {
    return lastUpdate ? relativeDateText(*lastUpdate, now) : "Pending";
}

std::string notesHelp(const std::optional<std::string>& notes) {
    return notes ? noteWhole(*notes) : "Edit notes in the details panel";
}

namespace {

// Only an absent value gives the `missing` text; a stored 0 is shown as "0".
QString number(const std::optional<std::int64_t>& value, const QString& missing) {
    return value ? QString::number(*value) : missing;
}

// The icons the apps cell shows at most.
constexpr std::size_t kNamedApps = 5;

// "240 apps: Pixel Grid, Canvas Pro, …": the count and the apps whose icons the cell shows.
QString appsAccessibleText(const TrackedKeywordRow& row) {
    QStringList names;
    for (std::size_t i = 0; i < std::min(row.topApps.size(), kNamedApps); ++i) {
        names.append(QString::fromStdString(row.topApps[i].name));
    }
    QString text;
    // Without a count the names are read alone, and without names the count alone; the colon
    // appears only between the two.
    if (row.appsCount) {
        text = QString::number(*row.appsCount) + (*row.appsCount == 1 ? QStringLiteral(" app") : QStringLiteral(" apps"));
    }
    if (names.isEmpty()) return text;
    return (text.isEmpty() ? text : text + QStringLiteral(": ")) + names.join(QStringLiteral(", "));
}

}

// Absent values read differently by column: a dash for the scores, "200+" for a position, and
// nothing for the app count. The trend has no text even when it has data.
QString cellText(const TrackedKeywordRow& row, KeywordColumn column, Date now) {
    static const QString pending = QStringLiteral("\u2014");
    switch (column) {
        case KeywordColumn::keyword: return QString::fromStdString(row.term);
        case KeywordColumn::notes: return QString::fromStdString(noteLine(row.notes.value_or("")));
        case KeywordColumn::last: return QString::fromStdString(lastUpdateText(row.lastUpdate, now));
        case KeywordColumn::popularity: return number(row.popularity, pending);
        case KeywordColumn::difficulty: return number(row.difficulty, pending);
        case KeywordColumn::position:
            return row.position ? QStringLiteral("#%1").arg(*row.position) : QStringLiteral("200+");
        case KeywordColumn::trend: return {};
        case KeywordColumn::appsInRanking: return number(row.appsCount, {});
        case KeywordColumn::opportunity: return number(row.opportunity, pending);
    }
    return {};
}

QString cellAccessibleText(const TrackedKeywordRow& row, KeywordColumn column, Date now, bool refreshing) {
    QString text = cellText(row, column, now);
    switch (column) {
        case KeywordColumn::keyword: {
            QStringList tags;
            for (const std::string& tag : row.tags) tags.append(QString::fromStdString(tag));
            if (!tags.isEmpty()) text += QStringLiteral(", tags: ") + tags.join(QStringLiteral(", "));
            if (refreshing) text += QStringLiteral(", refreshing");
            return text;
        }
        case KeywordColumn::popularity:
            if (!row.popularity) return text;
            // A popularity whose source is not recorded is announced as estimated, so it is not
            // passed off as coming from a better source.
            return QString::fromStdString(scoreAccessibleLabel(
                ScoreKind::popularity, *row.popularity, row.popularitySource.value_or(PopularitySource::estimated)));
        case KeywordColumn::position: return QString::fromStdString(positionAccessibleText(row.position, row.change1d));
        case KeywordColumn::opportunity:
            // The class is read only beside a score; if either is absent, the plain text stands, a
            // dash when it is the score.
            if (!row.opportunity || !row.classification) return text;
            return text + QStringLiteral(", ") + QString::fromUtf8(label(*row.classification));
        case KeywordColumn::appsInRanking: return appsAccessibleText(row);
        default: return text;
    }
}

QString cellAccessibleDescription(const TrackedKeywordRow& row, KeywordColumn column, Date now) {
    if (column != KeywordColumn::notes) return {};
    const QString help = QString::fromStdString(notesHelp(row.notes));
    // A note that the cell already shows in full would be read twice, so the description is left
    // empty then.
    return help == cellText(row, column, now) ? QString() : help;
}

// Numbers are returned as 64-bit integers rather than as the cell's text, since text would put
// "10" before "9". Notes and trend give an invalid QVariant, so they offer nothing to sort by.
QVariant sortKey(const TrackedKeywordRow& row, KeywordColumn column) {
    switch (column) {
        case KeywordColumn::keyword: return QString::fromStdString(row.term);
        case KeywordColumn::last:
            // The time's own tick count is used, which orders rows that the relative text would
            // show alike, such as two both reading "1 wk. ago".
            return QVariant::fromValue<qint64>(row.lastUpdateSortKey().time_since_epoch().count());
        case KeywordColumn::popularity: return QVariant::fromValue<qint64>(KeywordSortKeys::popularity(row));
        case KeywordColumn::difficulty: return QVariant::fromValue<qint64>(KeywordSortKeys::difficulty(row));
        case KeywordColumn::position: return QVariant::fromValue<qint64>(KeywordSortKeys::position(row));
        case KeywordColumn::appsInRanking: return QVariant::fromValue<qint64>(KeywordSortKeys::appsInRanking(row));
        case KeywordColumn::opportunity: return QVariant::fromValue<qint64>(KeywordSortKeys::opportunity(row));
        case KeywordColumn::notes:
        case KeywordColumn::trend: return {};
    }
    return {};
}

}
