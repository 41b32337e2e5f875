#pragma once

// Fetched app icons kept on disk between runs, so a start does not fetch them again: one file
// per address, named by the SHA-256 of the address (never by its text), in a folder readable by
// the user alone. Past the size limit the least recently used files go. Every call is safe from
// any thread and none throws: a cache that cannot be read or written is a cache that misses.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kestravo {

class IconDiskCache {
public:
    static constexpr std::uintmax_t kDefaultLimit = 8 * 1024 * 1024;
    // An icon is far smaller; a larger file is not ours.
    static constexpr std::uintmax_t kLargestFile = 1024 * 1024;

    explicit IconDiskCache(std::filesystem::path folder, std::uintmax_t limit = kDefaultLimit);

    // "Kestravo/icons" in the user's cache folder ($XDG_CACHE_HOME, by default ~/.cache); none
    // when the user has no such folder. Does not touch the disk.
    static std::optional<IconDiskCache> forUser();

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path fileFor(std::string_view url) const;

    // The bytes kept for the address; none when there are none (or they cannot be read).
    std::optional<std::string> read(std::string_view url) const;
    // Keeps the bytes for the address (a file 0600, its folder 0700), then trims the cache.
    void write(std::string_view url, std::string_view bytes) const;
    void remove(std::string_view url) const;

private:
    void trim() const;

    std::filesystem::path folder_;
    std::uintmax_t limit_;
};

}
