#include "store/AppDatabase.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "store/Schema.hpp"
#include "store/UserFolders.hpp"

namespace kestravo {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void throwFileError(const std::string& what, const fs::path& path, int error) {
    throw fs::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

// Makes the database file readable by its owner only, wherever its name leads: a link to a file
// that is not there yet makes that file, here and not in SQLite, which would make it readable by
// all. An existing file keeps its mode. SQLite gives its log and shared-memory files the mode of
// the database file.
void createPrivateFile(const fs::path& file) {
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600);
    if (descriptor >= 0) {
        ::close(descriptor);
        return;
    }
    const int error = errno;
    // What is wrong with a file that is there, SQLite says.
    std::error_code ignored;
    if (fs::exists(file, ignored)) return;
    throwFileError("Could not create the database file", file, error);
}

sql::Migrator migrations() {
    sql::Migrator migrator;
    registerMigrations(migrator);
    return migrator;
}

} // namespace

std::optional<fs::path> AppDatabase::defaultURL() {
    const auto base = userFolder("XDG_DATA_HOME", fs::path(".local") / "share");
    if (!base) return std::nullopt;
    return *base / "Kestravo" / "kestravo.sqlite";
}

AppDatabase AppDatabase::onDisk(const fs::path& file) {
    if (file.has_parent_path()) createPrivateFolders(file.parent_path());
    createPrivateFile(file);
    const auto migrator = migrations();
    return AppDatabase(sql::Database::openPool(
        file.string(), {}, [&](sql::Connection& connection) { migrator.refuseNewerVersions(connection); }));
}

AppDatabase AppDatabase::inMemory() { return AppDatabase(sql::Database::openInMemory()); }

AppDatabase::AppDatabase(std::shared_ptr<sql::Database> writer) : writer_(std::move(writer)) {
    migrations().migrate(*writer_);
}

}
