#pragma once

// The rows of the keyword explorer's table: each listed corpus term with its evaluation and
// whether the selected app tracks it, in the order the column headers chose.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/KeywordLookupService.hpp"
#include "models/CorpusTerm.hpp"
#include "models/ValueEquality.hpp"

namespace kestravo {

struct ExplorerRow {
    CorpusTerm term;
    std::optional<KeywordEvaluation> evaluation;
    bool isTracked = false;

    // The corpus figure first (Apple's), else the evaluated one.
    std::optional<std::int64_t> popularity() const;

    auto fields() const { return std::tie(term, evaluation, isTracked); }
    KESTRAVO_VALUE_EQUALITY(ExplorerRow)
};

enum class ExplorerColumn { keyword, popularity, difficulty, rank, apps, source, category };
inline constexpr int kExplorerColumnCount = 7;

// One comparator of the table's sort order.
struct ExplorerSort {
    ExplorerColumn column = ExplorerColumn::popularity;
    bool ascending = false;

    friend bool operator==(const ExplorerSort&, const ExplorerSort&) = default;
};

// A header title: "Keyword", "Popularity", "Difficulty", "Your rank", "Apps", "Source", "Category".
const char* explorerColumnTitle(ExplorerColumn column);
// Source and category do not sort.
bool isSortable(ExplorerColumn column);
// The popularity, highest first: rows with a figure first, then the others.
std::vector<ExplorerSort> startingExplorerSort();
// Clicking a header: its column becomes the first comparator, ascending; clicked again while
// first, it reverses.
std::vector<ExplorerSort> clickedHeader(std::vector<ExplorerSort> order, ExplorerColumn column);

// The listed terms with their evaluations and tracked marks, sorted by the order: the first
// comparator decides, later ones break ties, and the listed order breaks the rest.
std::vector<ExplorerRow> explorerRows(const std::vector<CorpusTerm>& terms,
                                      const std::unordered_map<std::string, KeywordEvaluation>& evaluations,
                                      const std::set<std::string>& tracked, const std::vector<ExplorerSort>& order);

}
