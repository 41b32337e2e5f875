#pragma once

#include "store/sql/DatabaseError.hpp"

namespace kestravo::sql {

// What a database failure means for the people who use the program, without SQLite's words: the
// screens say it in theirs.
enum class DatabaseFailure {
    diskFull,
    readOnly,
    damaged,
    cannotOpen,
    inUse,
    diskError,
    outOfMemory,
    newerVersion,
    other
};

DatabaseFailure failureOf(const DatabaseError& error);

}
