/*
 * Turns groups of tracked rows into one CSV text held in memory. Each market key is resolved once
 * into a store and a platform cell, which every row of that group repeats. Text cells pass two
 * layers in a fixed order: the formula guard goes on first and appendLine quotes the result, so a
 * reader has to undo the quoting before it takes the guard away.
 */
#include <chrono>
#include <cstdio>

#include "models/CSVQuoting.hpp"
#include "models/DayKey.hpp"
#include "models/FormulaGuard.hpp"
#include "models/KeywordCSV.hpp"
#include "models/StoreMarket.hpp"
#include "models/Text.hpp"

namespace kestravo::KeywordCSV {
namespace {

constexpr char kDelimiter = ',';

// An absent value becomes an empty cell, which keeps it apart from a measured 0, written as "0".
std::string integerCell(const std::optional<std::int64_t>& value) { return value ? std::to_string(*value) : ""; }

// ISO 8601 in UTC with whole seconds: 2025-03-04T05:06:07Z.
std::string internetDateTime(Date date) {
    using namespace std::chrono;
    // Rounding down rather than towards zero keeps the time of day non-negative before 1970: half
    // a second before the epoch gives the previous day and 23:59:59.
    const auto day = floor<days>(date);
    const hh_mm_ss<seconds> time(floor<seconds>(date - day));
    char clock[16];
    std::snprintf(clock, sizeof clock, "T%02d:%02d:%02dZ", static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()));
    return DayKey::from(date) + clock;
}

void appendLine(std::string& out, const std::vector<std::string>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) out += kDelimiter;
        out += CSVQuoting::written(cells[i], kDelimiter);
    }
    out += "\r\n";
}

std::string joinedTags(const std::vector<std::string>& tags) {
    std::string out;
    for (const auto& tag : tags) {
        // The space after the semicolon is for people reading the file; keptTags trims it off
        // again when the cell is split.
        if (!out.empty()) out += "; ";
        out += tag;
    }
    return out;
}

}

std::string exportRows(const std::vector<Group>& groups) {
    using FormulaGuard::guarded;
    std::string out;
    appendLine(out, std::vector<std::string>(headers.begin(), headers.end()));
    for (const auto& [key, rows] : groups) {
        const auto market = StoreMarket::fromKey(key);
        // Every text cell is guarded, not only the user's words: market keys are not validated either.
        const auto store = guarded(text::uppercase(market.country));
        const auto platform = guarded(std::string(label(market.platform)));
        for (const auto& row : rows) {
            // Only its position ties a value to its column, so this order must stay that of
            // `headers`. Integer cells skip the guard: a change of -3 is written as a bare number.
            appendLine(out,
                       {guarded(row.term), store, platform, integerCell(row.popularity), integerCell(row.difficulty),
                        integerCell(row.position), integerCell(row.change7d), integerCell(row.appsCount),
                        integerCell(row.opportunity), guarded(joinedTags(row.tags)), guarded(row.notes.value_or("")),
                        row.lastUpdate ? guarded(internetDateTime(*row.lastUpdate)) : ""});
        }
    }
    return out;
}

}
