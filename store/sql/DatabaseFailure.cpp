/*
 * Sorts a database error into a kind of failure the screens can put into words, first by its C++
 * type and then by its SQLite result code.
 */
#include "store/sql/DatabaseFailure.hpp"

#include <sqlite3.h>

namespace kestravo::sql {

DatabaseFailure failureOf(const DatabaseError& error) {
    // Comes before the switch because Migrator throws this error with SQLITE_ERROR, which would
    // otherwise end up as other.
    if (dynamic_cast<const NewerVersionError*>(&error)) return DatabaseFailure::newerVersion;
    switch (error.code()) {
        case SQLITE_FULL: return DatabaseFailure::diskFull;
        case SQLITE_READONLY: return DatabaseFailure::readOnly;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: return DatabaseFailure::damaged;
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH: return DatabaseFailure::cannotOpen;
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return DatabaseFailure::inUse;
        case SQLITE_IOERR: return DatabaseFailure::diskError;
        case SQLITE_NOMEM: return DatabaseFailure::outOfMemory;
        default: return DatabaseFailure::other;
    }
}

}
