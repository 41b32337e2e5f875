/*
 * Describes a chart's history in words. The rank and popularity functions convert their points to
 * HistoryValue and supply a wording; historyDescription does the rest. It finds the earliest and
 * the latest day, names the latest value, then the best and the worst. The order of the input
 * matters only when entries fall on the same day.
 */
#include "app/format/HistoryText.hpp"

#include <QDate>
#include <QLocale>

#include <algorithm>

#include "app/format/KeywordCellText.hpp"
#include "models/DayKey.hpp"

namespace kestravo {

namespace {

// "Oct 3, 2025"; a key that is no day as it stands.
QString dayText(const std::string& day) {
    const QString key = QString::fromStdString(day);
    // Text that can't be read as an ISO day gives an invalid date, and then the raw key is shown.
    // The C locale keeps the month names English.
    const QDate date = QDate::fromString(key, Qt::ISODate);
    return date.isValid() ? QLocale::c().toString(date, QStringLiteral("MMM d, yyyy")) : key;
}

// Days order as the charts place them: a key that is no day at the epoch.
Date dayOrder(const HistoryValue& day) { return DayKey::date(day.day).value_or(Date{}); }

}

QString historyDescription(const std::vector<HistoryValue>& days, const HistoryWording& wording) {
    if (days.empty()) return QStringLiteral("No history yet.");
    // Among equal days, minmax_element takes the first entry as the smallest and the last as the
    // largest. Of two entries for the latest day, the later in the list therefore gives the latest
    // value.
    const auto [first, last] =
        std::ranges::minmax_element(days, [](const auto& a, const auto& b) { return dayOrder(a) < dayOrder(b); });
    QString text = dayOrder(*first) == dayOrder(*last)
                       ? QStringLiteral("On %1.").arg(dayText(first->day))
                       : QStringLiteral("From %1 to %2.").arg(dayText(first->day), dayText(last->day));
    text += QStringLiteral(" Latest ") + (last->value ? wording.value(*last->value) : wording.missing);
    std::vector<double> values;
    for (const HistoryValue& day : days) {
        if (day.value) values.push_back(*day.value);
    }
    // Without this return minmax would get an empty range, which it does not allow. A rank history
    // with no ranked day ends in "Latest not ranked."
    if (values.empty()) return text + QStringLiteral(".");
    const auto [low, high] = std::ranges::minmax(values);
    const double best = wording.lowerIsBetter ? low : high;
    // For #12, none and #4 the best is #4 and the worst is the missing text. Where higher is
    // better, days without a value don't count toward the worst.
    const bool missingWorst = wording.lowerIsBetter && values.size() < days.size();
    const QString worst = missingWorst ? wording.missing : wording.value(wording.lowerIsBetter ? high : low);
    return text + QStringLiteral(", best ") + wording.value(best) + QStringLiteral(", worst ") + worst +
           QStringLiteral(".");
}

QString rankHistoryDescription(const std::vector<RankPoint>& points) {
    std::vector<HistoryValue> days;
    for (const RankPoint& point : points) {
        days.push_back({point.day, point.position ? std::optional<double>(double(*point.position)) : std::nullopt});
    }
    return historyDescription(
        days, {.value = [](double position) { return QString::fromStdString(positionText(std::int64_t(position))); },
               .lowerIsBetter = true,
               .missing = QStringLiteral("not ranked")});
}

QString popularityHistoryDescription(const std::vector<std::pair<std::string, std::int64_t>>& points) {
    std::vector<HistoryValue> days;
    for (const auto& [day, popularity] : points) days.push_back({day, double(popularity)});
    // lowerIsBetter keeps its default, false, so the highest popularity is the best. Each day has
    // a value here, so the missing text is not used.
    return historyDescription(days,
                              {.value = [](double popularity) { return QString::number(std::int64_t(popularity)); }});
}

}
