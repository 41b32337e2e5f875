#pragma once

#include <stdexcept>
#include <string>

namespace kestravo::sql {

// A failure reported by SQLite, or by this layer on its behalf (a refused file, a reentrant
// access). `code` is SQLite's primary result code, `extendedCode` its extended one.
class DatabaseError : public std::runtime_error {
public:
    DatabaseError(int extendedCode, const std::string& message, const std::string& sql = {});

    int code() const { return extendedCode_ & 0xff; }
    int extendedCode() const { return extendedCode_; }
    const std::string& sql() const { return sql_; }
    // "SQLite error 19: UNIQUE constraint failed: keyword.term - while executing `INSERT …`"
    std::string description() const { return what(); }

private:
    int extendedCode_;
    std::string sql_;
};

// The file records migrations this version does not know: a newer version wrote it.
class NewerVersionError : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

}
