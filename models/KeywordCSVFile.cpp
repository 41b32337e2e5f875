/*
 * Reads a keyword file into memory and hands its text on as UTF-8. The size is checked twice,
 * first as the file system reports it and then by the bytes that really arrived, because a file
 * can grow while it is read. Failures to open or read and files over the limit leave as
 * ImportError, and the descriptor is closed by its owner on every way out.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "models/KeywordCSV.hpp"
#include "models/Task.hpp"
#include "models/Text.hpp"

namespace kestravo::KeywordCSV {
namespace {

// Sole owner of the descriptor. Copying is deleted because two owners would close the same number
// twice, and the second close could hit a file opened in between.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// A negative limit is exceeded by every size, even 0. It is tested before the cast, which would
// turn -1 into the largest unsigned value and let everything through.
bool exceeds(std::uintmax_t size, std::int64_t limit) { return limit < 0 || size > static_cast<std::uintmax_t>(limit); }

// The order matters. Byte-order marks come first, and Latin-1 comes last because it gives every
// byte a character and so would accept any input. The bytes 63 61 66 E9 are not valid UTF-8 and
// therefore become "café".
std::string decoded(std::string bytes) {
    if (bytes.starts_with("\xFF\xFE")) return text::utf16ToUtf8(bytes, false);
    if (bytes.starts_with("\xFE\xFF")) return text::utf16ToUtf8(bytes, true);
    if (text::isValidUtf8(bytes)) return bytes;
    return text::latin1ToUtf8(bytes);
}

}

ImportError ImportError::tooLarge(std::int64_t limit) {
    // Whole megabytes, rounded down but never shown as 0: a limit of 10,485,760 gives 10,
    // 1,572,864 gives 1 and 500 gives 1.
    const std::int64_t megabytes = limit < 1'048'576 ? 1 : limit / 1'048'576;
    return ImportError(Kind::tooLarge, limit,
                       "The file is larger than " + std::to_string(megabytes) +
                           " MB. Split it into smaller files and import them one at a time.");
}

ImportError ImportError::unreadable() {
    return ImportError(Kind::unreadable, 0,
                       "Kestravo couldn\u2019t read the file. Check that it\u2019s a CSV or text file you can open.");
}

std::string readImportFile(const std::filesystem::path& file, std::int64_t limit) {
    // Opening a FIFO waits for a writer and reading a device may never end, so only a regular file
    // is opened, and without waiting, in case the name was swapped for something else meanwhile.
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) throw ImportError::unreadable();
    if (exceeds(static_cast<std::uintmax_t>(info.st_size), limit)) throw ImportError::tooLarge(limit);
    const FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    // fstat asks about the file that was opened, not about the name, so the answer holds even if
    // the name now points elsewhere. It also refreshes the size used for the reservation below.
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) throw ImportError::unreadable();
    // One byte past the limit is enough to know the file is too large.
    const std::uintmax_t bound = limit < 0 ? 0 : static_cast<std::uintmax_t>(limit) + 1;
    std::string bytes;
    bytes.reserve(
        static_cast<std::size_t>(std::min<std::uintmax_t>(static_cast<std::uintmax_t>(info.st_size) + 1, bound)));
    char buffer[1 << 16];
    while (bytes.size() < bound) {
        checkCancellation();
        const auto wanted = static_cast<std::size_t>(std::min<std::uintmax_t>(sizeof buffer, bound - bytes.size()));
        const auto got = ::read(fd.get(), buffer, wanted);
        // A signal interrupted the read before any byte came; the retry passes the cancellation
        // check again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw ImportError::unreadable();
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    // With a limit of 10 the loop stops at 11 bytes at the latest, and 11 is refused here while
    // exactly 10 passes.
    if (exceeds(bytes.size(), limit)) throw ImportError::tooLarge(limit);
    return decoded(std::move(bytes));
}

}
