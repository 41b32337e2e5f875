/*
 * Reads the current row of a SQLite statement with strict rules about stored types. Each reader
 * asks for the column's type before fetching the value, because SQLite's own accessors would
 * silently convert a mismatch, turning the text "abc" into 0. What does not fit goes to fail,
 * which throws and never returns, so the readers need no return value after it. Views handed out
 * point into SQLite's memory and last no longer than the row.
 */
#include "store/sql/Row.hpp"

#include <sqlite3.h>

#include <cmath>

#include "store/sql/TimeText.hpp"

namespace kestravo::sql {
namespace {

const char* kindName(int type) {
    switch (type) {
        case SQLITE_INTEGER: return "an integer";
        case SQLITE_FLOAT: return "a real";
        case SQLITE_TEXT: return "a text";
        case SQLITE_BLOB: return "a blob";
        default: return "NULL";
    }
}

} // namespace

// Searches from the left and compares exactly, so "ID" does not find a column named "id".
int Row::index(std::string_view column) const {
    for (std::size_t i = 0; i < columns_->size(); ++i) {
        if ((*columns_)[i] == column) return static_cast<int>(i);
    }
    throw DecodingError("No column named \"" + std::string(column) + "\" in the row");
}

bool Row::isNull(int index) const { return sqlite3_column_type(statement_, index) == SQLITE_NULL; }

std::optional<std::string_view> Row::bytes(int index) const {
    const int type = sqlite3_column_type(statement_, index);
    if (type == SQLITE_NULL) return std::nullopt;
    if (type != SQLITE_TEXT && type != SQLITE_BLOB) fail(index, "text or a blob");
    // Ask for the blob form first so that a BLOB is not converted to text.
    const auto* data = static_cast<const char*>(sqlite3_column_blob(statement_, index));
    // Asked after the blob call, so the size belongs to the form just fetched. A zero-length BLOB
    // comes back as a null pointer and becomes an empty view, which keeps it distinct from NULL.
    const int size = sqlite3_column_bytes(statement_, index);
    return std::string_view(data ? data : "", static_cast<std::size_t>(size));
}

void Row::fail(int index, const char* expected) const {
    // An index past the last column has no name, so the message gives its number.
    const std::string name = index < columnCount() ? (*columns_)[index] : std::to_string(index);
    throw DecodingError("Could not read column \"" + name + "\" as " + expected + ": found " +
                        kindName(sqlite3_column_type(statement_, index)));
}

std::int64_t Row::readInt64(int index) const {
    switch (sqlite3_column_type(statement_, index)) {
        case SQLITE_INTEGER: return sqlite3_column_int64(statement_, index);
        case SQLITE_FLOAT: {
            const double value = sqlite3_column_double(statement_, index);
            // Accepts a real that is a whole number in the 64-bit range: 3.0 reads as 3, 3.5
            // fails. The upper bound is exclusive because it is 2^63, one more than the largest
            // std::int64_t, and casting it would be undefined.
            if (value == std::trunc(value) && value >= -9223372036854775808.0 && value < 9223372036854775808.0) {
                return static_cast<std::int64_t>(value);
            }
            break;
        }
        default: break;
    }
    fail(index, "an integer");
}

double Row::readDouble(int index) const {
    const int type = sqlite3_column_type(statement_, index);
    if (type != SQLITE_INTEGER && type != SQLITE_FLOAT) fail(index, "a number");
    return sqlite3_column_double(statement_, index);
}

// Zero is false and any other number is true, so 2 and -1 both read as true; text such as "true"
// is refused.
bool Row::readBool(int index) const {
    const int type = sqlite3_column_type(statement_, index);
    if (type == SQLITE_INTEGER) return sqlite3_column_int64(statement_, index) != 0;
    if (type == SQLITE_FLOAT) return sqlite3_column_double(statement_, index) != 0;
    fail(index, "a boolean");
}

std::string_view Row::readText(int index) const {
    const auto value = bytes(index);
    // Only NULL arrives here without a value, since bytes has already thrown for numbers.
    if (!value) fail(index, "text");
    return *value;
}

Date Row::readDate(int index) const {
    switch (sqlite3_column_type(statement_, index)) {
        case SQLITE_INTEGER: {
            const auto seconds = sqlite3_column_int64(statement_, index);
            // Guards the conversion to finer units: 9e12 seconds are 9e18 microseconds, just
            // inside the signed 64-bit limit of about 9.22e18.
            if (seconds > -9'000'000'000'000LL && seconds < 9'000'000'000'000LL) {
                return Date(std::chrono::seconds(seconds));
            }
            break;
        }
        case SQLITE_FLOAT: {
            const double seconds = sqlite3_column_double(statement_, index);
            if (std::isfinite(seconds) && std::abs(seconds) < 9e12) return dateFromUnixSeconds(seconds);
            break;
        }
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, index));
            const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement_, index));
            // Text that parseTime cannot read leaves the switch and fails like a value of the
            // wrong type.
            if (const auto date = parseTime(std::string_view(text, size))) return *date;
            break;
        }
        default: break;
    }
    fail(index, "a time point");
}

}
