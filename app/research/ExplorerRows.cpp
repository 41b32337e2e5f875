/*
 * Turns corpus terms into the explorer's sorted rows and works out how a header click changes the
 * sort order. explorerRows joins each term to its evaluation and tracked mark by the term's text,
 * then sorts the rows by a list of comparators. Each comparator goes through compare, which takes
 * the text for the keyword column and one number from sortNumber for the others. clickedHeader
 * edits that same list: the column clicked last leads, and earlier ones stay behind it as
 * tie-breakers.
 */
#include "app/research/ExplorerRows.hpp"

#include <algorithm>
#include <limits>

namespace kestravo {

namespace {

// Takes the place of a missing difficulty or rank, so ascending order puts those rows after the
// known figures and descending order puts them first.
constexpr std::int64_t kLast = std::numeric_limits<std::int64_t>::max();

// The number a column sorts by; the keyword column sorts by its text instead.
std::int64_t sortNumber(const ExplorerRow& row, ExplorerColumn column) {
    const auto& evaluation = row.evaluation;
    switch (column) {
        // With -1 for a missing figure, a popularity of 0 still sorts apart from none, and
        // descending order puts the rows without one last.
        case ExplorerColumn::popularity: return row.popularity().value_or(-1);
        case ExplorerColumn::difficulty: return evaluation && evaluation->difficulty ? *evaluation->difficulty : kLast;
        case ExplorerColumn::rank: return evaluation && evaluation->position ? *evaluation->position : kLast;
        case ExplorerColumn::apps: return evaluation && evaluation->appsCount ? *evaluation->appsCount : -1;
        case ExplorerColumn::keyword:
        case ExplorerColumn::source:
        case ExplorerColumn::category: return 0;
    }
    return 0;
}

// Negative, zero or positive as a sorts before, with or after b in the column's ascending order.
int compare(const ExplorerRow& a, const ExplorerRow& b, ExplorerColumn column) {
    // Compares byte by byte, not by the user's language: "Zoo" comes before "app".
    if (column == ExplorerColumn::keyword) return a.term.term.compare(b.term.term);
    const std::int64_t x = sortNumber(a, column);
    const std::int64_t y = sortNumber(b, column);
    return x < y ? -1 : (x > y ? 1 : 0);
}

}

std::optional<std::int64_t> ExplorerRow::popularity() const {
    if (term.popularity) return term.popularity;
    return evaluation ? evaluation->popularity : std::nullopt;
}

const char* explorerColumnTitle(ExplorerColumn column) {
    switch (column) {
        case ExplorerColumn::keyword: return "Keyword";
        case ExplorerColumn::popularity: return "Popularity";
        case ExplorerColumn::difficulty: return "Difficulty";
        case ExplorerColumn::rank: return "Your rank";
        case ExplorerColumn::apps: return "Apps";
        case ExplorerColumn::source: return "Source";
        case ExplorerColumn::category: return "Category";
    }
    return "";
}

bool isSortable(ExplorerColumn column) {
    return column != ExplorerColumn::source && column != ExplorerColumn::category;
}

std::vector<ExplorerSort> startingExplorerSort() { return {{ExplorerColumn::popularity, false}}; }

// From popularity descending, a click on Difficulty gives difficulty ascending, then popularity
// descending. A click on Popularity after that gives popularity ascending, then difficulty
// ascending.
std::vector<ExplorerSort> clickedHeader(std::vector<ExplorerSort> order, ExplorerColumn column) {
    if (!isSortable(column)) return order;
    if (!order.empty() && order.front().column == column) {
        order.front().ascending = !order.front().ascending;
        return order;
    }
    // The column's older entry goes before the new one is put in front, so repeated clicks neither
    // repeat a column nor lengthen the list.
    std::erase_if(order, [column](const ExplorerSort& sort) { return sort.column == column; });
    order.insert(order.begin(), {column, true});
    return order;
}

std::vector<ExplorerRow> explorerRows(const std::vector<CorpusTerm>& terms,
                                      const std::unordered_map<std::string, KeywordEvaluation>& evaluations,
                                      const std::set<std::string>& tracked, const std::vector<ExplorerSort>& order) {
    std::vector<ExplorerRow> rows;
    rows.reserve(terms.size());
    for (const CorpusTerm& term : terms) {
        const auto evaluation = evaluations.find(term.term);
        rows.push_back({term, evaluation == evaluations.end() ? std::nullopt : std::optional(evaluation->second),
                        tracked.contains(term.term)});
    }
    std::ranges::stable_sort(rows, [&order](const ExplorerRow& a, const ExplorerRow& b) {
        for (const ExplorerSort& sort : order) {
            const int result = compare(a, b, sort.column);
            if (result != 0) return sort.ascending ? result < 0 : result > 0;
        }
        return false;
    });
    return rows;
}

}
