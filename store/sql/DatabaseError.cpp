/*
 * Builds the error text once, at construction, and keeps the full code and the SQL beside it.
 */
#include "store/sql/DatabaseError.hpp"

namespace kestravo::sql {
namespace {

std::string describe(int extendedCode, const std::string& message, const std::string& sql) {
    // The low byte is the primary code: 2067 & 0xff gives 19.
    std::string text = "SQLite error " + std::to_string(extendedCode & 0xff) + ": " + message;
    if (!sql.empty()) text += " - while executing `" + sql + "`";
    return text;
}

} // namespace

DatabaseError::DatabaseError(int extendedCode, const std::string& message, const std::string& sql)
    : std::runtime_error(describe(extendedCode, message, sql)), extendedCode_(extendedCode), sql_(sql) {}

}
