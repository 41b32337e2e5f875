/*
 * Finds a user's folder from an environment variable or the home folder, and creates a path of
 * folders one level at a time from the top. An empty or relative location counts as missing, so
 * userFolder returns an absolute path whenever underHome is relative, or nothing.
 */
#include "store/UserFolders.hpp"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <vector>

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

// Falls back to the password entry of the real user id when HOME is unusable. The entry's strings
// live in `buffer`, so the folder is copied into a path before returning.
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

} // namespace

std::optional<fs::path> userFolder(const char* variable, const fs::path& underHome) {
    if (auto folder = absoluteEnvironmentPath(variable)) return folder;
    const auto home = homeFolder();
    if (!home) return std::nullopt;
    return *home / underHome;
}

void createPrivateFolders(const fs::path& folder) {
    fs::path current;
    for (const auto& part : folder) {
        current /= part;
        if (::mkdir(current.c_str(), 0700) == 0) continue;
        // Saved at once, because the is_directory check below may change errno.
        const int error = errno;
        std::error_code ignored;
        // An existing folder can also fail with another code, such as EROFS on a read-only disk,
        // hence the second test.
        if (error == EEXIST || fs::is_directory(current, ignored)) continue;
        throwFileError("Could not create the folder", current, error);
    }
    // EEXIST is also the answer for a plain file, which the loop lets through as the last part;
    // this catches it. An empty path ends here too.
    if (!fs::is_directory(folder)) throwFileError("Not a folder", folder, ENOTDIR);
}

}
