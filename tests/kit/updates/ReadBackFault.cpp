#include "ReadBackFault.hpp"

#include <atomic>
#include <cerrno>
#include <string>

#include <dirent.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace palvenor::testing {
namespace {

enum class Mode { none, shortenOnce, ioError };
std::atomic<Mode> mode{Mode::none};

// Whether the file open as `fd` is an update's part file. The system may have made it unnamed and
// linked it under its name later, so it is looked for by its inode in its folder.
bool isPartFile(int fd) {
    char target[4096];
    const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target - 1);
    struct stat file {};
    if (length <= 0 || ::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode)) return false;
    const std::string path(target, size_t(length));
    DIR* folder = ::opendir(path.substr(0, path.rfind('/')).c_str());
    if (folder == nullptr) return false;
    bool found = false;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (entry->d_ino == file.st_ino && name.starts_with(".palvenor-update-") && name.ends_with(".part"))
            found = true;
    }
    ::closedir(folder);
    return found;
}

// What the fault does to a read-back of the file: false when the read-back must fail.
bool beforeReadBack(int fd) {
    if (mode == Mode::none || fd < 0 || !isPartFile(fd)) return true;
    if (mode == Mode::ioError) return false;
    Mode expected = Mode::shortenOnce;
    struct stat info {};
    if (mode.compare_exchange_strong(expected, Mode::none) && ::fstat(fd, &info) == 0) {
        ::ftruncate(fd, info.st_size / 2);
    }
    return true;
}

} // namespace

ReadBackFault::ReadBackFault(Kind kind) { mode = kind == Kind::shortened ? Mode::shortenOnce : Mode::ioError; }

ReadBackFault::~ReadBackFault() { mode = Mode::none; }

} // namespace palvenor::testing

// The test binary's own definitions take the place of the C library's for the code linked into
// it; each does what the system call does once the fault has had its say.
extern "C" ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
    if (!palvenor::testing::beforeReadBack(fd)) {
        errno = EIO;
        return -1;
    }
    return ::syscall(SYS_pread64, fd, buffer, count, offset);
}

extern "C" ssize_t pread64(int fd, void* buffer, size_t count, off64_t offset) {
    return pread(fd, buffer, count, offset);
}

extern "C" void* mmap(void* address, size_t length, int protection, int flags, int fd, off_t offset) noexcept {
    if (!palvenor::testing::beforeReadBack(fd)) {
        errno = EIO;
        return MAP_FAILED;
    }
    return reinterpret_cast<void*>(::syscall(SYS_mmap, address, length, protection, flags, fd, offset));
}

extern "C" void* mmap64(void* address, size_t length, int protection, int flags, int fd, off64_t offset) noexcept {
    return mmap(address, length, protection, flags, fd, offset);
}
