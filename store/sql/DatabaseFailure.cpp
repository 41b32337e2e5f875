#include "store/sql/DatabaseErrorReason.hpp"

#include <sqlite3.h>

namespace kestravo::sql {

namespace {

// The message the error was made with: its text without the number before it and the SQL after.
std::string messageOf(const DatabaseError& error) {
    std::string text = error.what();
    if (const auto colon = text.find(": "); colon != std::string::npos) text.erase(0, colon + 2);
    const std::string statement = " - while executing `" + error.sql() + "`";
    if (!error.sql().empty() && text.ends_with(statement)) text.erase(text.size() - statement.size());
    return text;
}

}

std::string plainReason(const DatabaseError& error) {
    switch (error.code()) {
        case SQLITE_READONLY: return "the database file can't be written to";
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: return "the database file is damaged or is not a database";
        case SQLITE_FULL: return "the disk is full";
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH: return "the database file can't be opened";
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return "another program is using the database file";
        case SQLITE_IOERR: return "the disk could not be read or written";
        case SQLITE_NOMEM: return "there is not enough memory";
        default: return messageOf(error);
    }
}

}
