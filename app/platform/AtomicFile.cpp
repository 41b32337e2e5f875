/*
 * Writes the bytes to a fresh file in the target's folder, flushes it and renames it over the
 * target. A failed create, write, flush, close or rename throws with that step's errno.
 * createBeside runs ahead of the try block, so the cleanup there deals only with a file that was
 * really made.
 */
#include "app/platform/AtomicFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <system_error>
#include <utility>

namespace kestravo {

namespace {

[[noreturn]] void fail(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

// A new hidden file in the folder of `file`, created with the usual permissions (the umask
// applies) or those of the file it will replace.
int createBeside(const std::filesystem::path& file, std::filesystem::path& created) {
    std::random_device random;
    struct stat existing {};
    const bool replaces = ::stat(file.c_str(), &existing) == 0;
    for (int attempt = 0; attempt < 16; ++attempt) {
        created = file.parent_path() / ("." + file.filename().string() + "." + std::to_string(random()));
        const int fd = ::open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            // The umask narrows the mode given to open (0666 under 022 becomes 0644), so the old
            // file's bits are set explicitly.
            if (replaces) ::fchmod(fd, existing.st_mode & 07777);
            return fd;
        }
        // Only a taken name earns another random suffix; any other error leaves the loop with
        // errno intact for fail.
        if (errno != EEXIST) break;
    }
    fail("could not create a file in the folder");
}

void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const auto written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) fail("could not write the file");
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

}

void replaceFileContents(const std::filesystem::path& file, std::string_view bytes) {
    std::filesystem::path temporary;
    int fd = createBeside(file, temporary);
    try {
        writeAll(fd, bytes);
        if (::fsync(fd) != 0) fail("could not write the file");
        // fd becomes -1 before the result is checked, so the catch block cannot close the
        // descriptor twice.
        const int closed = ::close(std::exchange(fd, -1));
        if (closed != 0) fail("could not write the file");
        if (::rename(temporary.c_str(), file.c_str()) != 0) fail("could not replace the file");
    } catch (...) {
        if (fd >= 0) ::close(fd);
        ::unlink(temporary.c_str());
        throw;
    }
}

}
