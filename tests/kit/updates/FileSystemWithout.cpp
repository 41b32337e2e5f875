#include "FileSystemWithout.hpp"

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace palvenor::testing {
namespace {

std::atomic<bool> noReplaceRenameMissing{false};
std::atomic<bool> hardLinksMissing{false};

} // namespace

FileSystemWithout::FileSystemWithout(Missing missing) {
    noReplaceRenameMissing = true;
    hardLinksMissing = missing == Missing::noReplaceRenameAndHardLinks;
}

FileSystemWithout::~FileSystemWithout() {
    noReplaceRenameMissing = false;
    hardLinksMissing = false;
}

} // namespace palvenor::testing

// The test binary's own definitions take the place of the C library's for the code linked into
// it; each answers as such a file system does, or does what the system call does.
extern "C" int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) noexcept {
    if (palvenor::testing::noReplaceRenameMissing && flags != 0) {
        errno = EINVAL;
        return -1;
    }
    return int(::syscall(SYS_renameat2, fromDir, from, toDir, to, flags));
}

extern "C" int link(const char* from, const char* to) noexcept {
    if (palvenor::testing::hardLinksMissing) {
        errno = EPERM;
        return -1;
    }
    return int(::syscall(SYS_linkat, AT_FDCWD, from, AT_FDCWD, to, 0));
}
