#pragma once

// The one shared handle to the application's database: the file database (a pool of one writer
// and up to five readers) or a private in-memory database, migrated to the current schema
// before anyone uses it. Copies share the same database.
//
// A write whose changes concern only some keywords names their ids
// (sql::Connection::noteChangedKeys), so the live keyword table re-reads only their rows.

#include <filesystem>
#include <memory>
#include <optional>

#include "store/sql/Database.hpp"

namespace kestravo {

namespace KestravoStore {
inline constexpr const char* version = "0.1.0";
}

class AppDatabase {
public:
    // "Kestravo/kestravo.sqlite" in the per-user data folder ($XDG_DATA_HOME, by default
    // ~/.local/share); none when the user has no such folder. Does not touch the disk.
    static std::optional<std::filesystem::path> defaultURL();

    // Creates the missing folders of the path (0700) and the file when absent (0600), opens it and
    // migrates it. Fails with the file-system error or the database error that stopped it.
    static AppDatabase onDisk(const std::filesystem::path& file);
    static AppDatabase inMemory();

    // Wraps an open database and applies the migrations it has not recorded.
    explicit AppDatabase(std::shared_ptr<sql::Database> writer);

    sql::Database& writer() const { return *writer_; }

    template <typename F> auto read(F&& body) const { return writer_->read(std::forward<F>(body)); }
    template <typename F> auto write(F&& body) const { return writer_->write(std::forward<F>(body)); }

private:
    std::shared_ptr<sql::Database> writer_;
};

}
