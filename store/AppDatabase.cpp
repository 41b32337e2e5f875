#include "store/AppDatabase.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "store/Schema.hpp"

namespace kestravo {
namespace {

namespace fs = std::filesystem;

std::optional<fs::path> absoluteEnvironmentPath(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    fs::path path(value);
    if (!path.is_absolute()) return std::nullopt;
    return path;
}

std::optional<fs::path> homeFolder() {
    if (auto home = absoluteEnvironmentPath("HOME")) return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir) {
        fs::path path(found->pw_dir);
        if (path.is_absolute()) return path;
    }
    return std::nullopt;
}

[[noreturn]] void throwFileError(const std::string& what, const fs::path& path, int error) {
    throw fs::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

// Creates every missing folder of `folder`, each readable by its owner only.
void createFolders(const fs::path& folder) {
    fs::path current;
    for (const auto& part : folder) {
        current /= part;
        if (::mkdir(current.c_str(), 0700) == 0) continue;
        const int error = errno;
        std::error_code ignored;
        if (error == EEXIST || fs::is_directory(current, ignored)) continue;
        throwFileError("Could not create the folder", current, error);
    }
    if (!fs::is_directory(folder)) throwFileError("Not a folder", folder, ENOTDIR);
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
    auto base = absoluteEnvironmentPath("XDG_DATA_HOME");
    if (!base) {
        const auto home = homeFolder();
        if (!home) return std::nullopt;
        base = *home / ".local" / "share";
    }
    return *base / "Kestravo" / "kestravo.sqlite";
}

AppDatabase AppDatabase::onDisk(const fs::path& file) {
    if (file.has_parent_path()) createFolders(file.parent_path());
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
