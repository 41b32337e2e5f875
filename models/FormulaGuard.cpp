/*
 * Adds or removes one apostrophe where the first byte after any leading apostrophes is a trigger.
 */
#include "models/FormulaGuard.hpp"

namespace kestravo::FormulaGuard {
namespace {

bool needsGuard(std::string_view cell) {
    const auto first = cell.find_first_not_of('\'');
    return first != std::string_view::npos && isTrigger(cell[first]);
}

}

std::string guarded(std::string cell) {
    if (needsGuard(cell)) cell.insert(cell.begin(), '\'');
    return cell;
}

std::string_view unguarded(std::string_view value) {
    // Tests what follows the apostrophe: "''=1" becomes "'=1", while "'abc" stays as it is.
    if (value.starts_with('\'') && needsGuard(value.substr(1))) value.remove_prefix(1);
    return value;
}

}
