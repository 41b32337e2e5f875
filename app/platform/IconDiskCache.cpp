/*
 * Keeps each icon as a file whose name is derived from its address. write() fills a temporary
 * file, renames it into place and then trims the folder; read() accepts only a regular file within
 * the size bounds and renews its modification time. trim() sorts by that same time, which is how
 * reading an icon protects it from removal. No index is held in memory, so the folder itself is
 * the only shared state.
 */
#include "app/platform/IconDiskCache.hpp"

#include <QByteArray>
#include <QCryptographicHash>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "store/UserFolders.hpp"

namespace kestravo {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTemporaryPrefix = ".part-";

bool writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::optional<std::string> readAll(int descriptor, std::size_t size) {
    std::string bytes(size, '\0');
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(descriptor, bytes.data() + done, size - done);
        if (got < 0 && errno == EINTR) continue;
        // End of file before `size` bytes, as when the file shrank after it was measured, is a
        // miss and not a shorter icon.
        if (got <= 0) return std::nullopt;
        done += static_cast<std::size_t>(got);
    }
    return bytes;
}

} // namespace

IconDiskCache::IconDiskCache(fs::path folder, std::uintmax_t limit) : folder_(std::move(folder)), limit_(limit) {}

std::optional<IconDiskCache> IconDiskCache::forUser() {
    const auto base = userFolder("XDG_CACHE_HOME", ".cache");
    if (!base) return std::nullopt;
    return IconDiskCache(*base / "Kestravo" / "icons");
}

fs::path IconDiskCache::fileFor(std::string_view url) const {
    // The hex digest is 64 characters from 0-9 and a-f, so slashes in an address cannot alter the
    // path and no icon's name can start with the temporary prefix.
    const QByteArray digest = QCryptographicHash::hash(QByteArray(url.data(), qsizetype(url.size())),
                                                       QCryptographicHash::Sha256);
    return folder_ / digest.toHex().toStdString();
}

std::optional<std::string> IconDiskCache::read(std::string_view url) const {
    const fs::path file = fileFor(url);
    // O_NOFOLLOW refuses a symbolic link under the icon's name. The checks that follow use the
    // open descriptor, so they hold for the very file that is read.
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) return std::nullopt;
    std::optional<std::string> bytes;
    struct stat status {};
    // The size is checked before readAll allocates that much; 1 to 1048576 bytes pass, the same
    // bounds write() keeps.
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0 &&
        std::uintmax_t(status.st_size) <= kLargestFile) {
        bytes = readAll(descriptor, std::size_t(status.st_size));
        // A read marks the file as recently used, so trimming takes the others first.
        if (bytes) ::futimens(descriptor, nullptr);
    }
    ::close(descriptor);
    return bytes;
}

void IconDiskCache::write(std::string_view url, std::string_view bytes) const {
    if (bytes.empty() || bytes.size() > kLargestFile) return;
    try {
        createPrivateFolders(folder_);
    } catch (const fs::filesystem_error&) {
        return;
    }
    // A file of its own (mkstemp gives 0600) takes the name only when whole, so a reader never
    // sees half an icon.
    std::string temporary = (folder_ / (std::string(kTemporaryPrefix) + "XXXXXX")).string();
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0) return;
    const bool written = writeAll(descriptor, bytes);
    // Closed on its own line so that the descriptor is released even when writing failed.
    const bool closed = ::close(descriptor) == 0;
    // The rename runs only after a full write and a clean close, and replaces an earlier icon for
    // the address in one step.
    if (!written || !closed || ::rename(temporary.c_str(), fileFor(url).c_str()) != 0) {
        ::unlink(temporary.c_str());
        return;
    }
    trim();
}

void IconDiskCache::remove(std::string_view url) const { ::unlink(fileFor(url).c_str()); }

void IconDiskCache::trim() const {
    struct Entry {
        fs::path path;
        std::uintmax_t size;
        fs::file_time_type used;
    };
    std::vector<Entry> entries;
    std::uintmax_t total = 0;
    std::error_code error;
    for (const auto& item : fs::directory_iterator(folder_, error)) {
        std::error_code failed;
        // Files another call is still writing count neither towards the total nor for removal.
        if (item.path().filename().string().starts_with(kTemporaryPrefix) || !item.is_regular_file(failed)) continue;
        const auto size = item.file_size(failed);
        const auto used = item.last_write_time(failed);
        if (failed) continue;
        entries.push_back({item.path(), size, used});
        total += size;
    }
    if (total <= limit_) return;
    // Least recently used first: with a limit of 8 MiB and 8.5 MiB held in files of 0.25 MiB, the
    // first two go.
    std::ranges::sort(entries, {}, &Entry::used);
    for (const auto& entry : entries) {
        if (total <= limit_) break;
        // Only a file really removed lowers the total; otherwise the loop moves on to the next
        // one.
        if (fs::remove(entry.path, error)) total -= entry.size;
    }
}

}
