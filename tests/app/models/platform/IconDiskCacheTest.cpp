/*
 * Runs the icon cache on a real temporary directory and checks what a write leaves on disk, which
 * entry goes once the byte limit is passed, and what counts as a miss. The fixture gives a test
 * its own folder and a 1000-byte cache, and fileFor lets the tests go past read and write to
 * inspect modes, plant foreign files or set timestamps. The last test checks instead how the
 * per-user folder follows environment variables, which it changes for the whole process.
 */
#include "app/platform/IconDiskCache.hpp"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

namespace kestravo {
namespace {

namespace fs = std::filesystem;

// lstat describes a symbolic link itself rather than its target. The mask drops the file type
// bits, so the result compares directly with 0600 or 0700.
mode_t modeOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 0777;
}

void put(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

class IconDiskCacheTest : public ::testing::Test {
protected:
    QTemporaryDir home;
    // Initialised from home, so it must stay declared after it. None of the three levels exists
    // yet, which leaves their creation to the first write.
    fs::path folder = fs::path(home.path().toStdString()) / "cache" / "Kestravo" / "icons";
    IconDiskCache cache{folder, 1000};
};

TEST_F(IconDiskCacheTest, KeepsBytesUnderAHashOfTheAddressInPrivateFiles) {
    const std::string url = "https://is1-ssl.mzstatic.com/image/../../../../etc/passwd?x=/y";
    EXPECT_EQ(cache.read(url), std::nullopt);
    cache.write(url, "icon bytes");
    EXPECT_EQ(cache.read(url), "icon bytes");
    EXPECT_EQ(cache.read(url + "#other"), std::nullopt);

    const fs::path file = cache.fileFor(url);
    EXPECT_EQ(file.parent_path(), folder);
    EXPECT_EQ(file.filename().string().size(), 64u); // SHA-256 in hex, nothing of the address
    EXPECT_EQ(file.filename().string().find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(modeOf(file), 0600u);
    // Climbs from icons through Kestravo to cache and stops before the temporary directory, whose
    // mode is not the cache's doing.
    for (fs::path made = folder; made != fs::path(home.path().toStdString()); made = made.parent_path()) {
        EXPECT_EQ(modeOf(made), 0700u) << made;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1); // no leftovers

    cache.remove(url);
    EXPECT_EQ(cache.read(url), std::nullopt);
}

TEST_F(IconDiskCacheTest, TrimsTheLeastRecentlyUsedPastItsLimit) {
    // Two entries make 800 bytes and fit in 1000. The third makes 1200, and dropping one brings
    // the total back to 800.
    const std::string kept(400, 'k'), old(400, 'o'), fresh(400, 'f');
    cache.write("https://a/kept", kept);
    cache.write("https://a/old", old);
    // Times are set by hand because two quick writes could share a timestamp. "kept" becomes the
    // older by one minute, so without the read below it would be the one dropped.
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(2);
    fs::last_write_time(cache.fileFor("https://a/kept"), past);
    fs::last_write_time(cache.fileFor("https://a/old"), past + std::chrono::minutes(1));
    ASSERT_TRUE(cache.read("https://a/kept")); // used now: younger than "old"

    cache.write("https://a/fresh", fresh);
    EXPECT_EQ(cache.read("https://a/kept"), kept);
    EXPECT_EQ(cache.read("https://a/old"), std::nullopt);
    EXPECT_EQ(cache.read("https://a/fresh"), fresh);
}

TEST_F(IconDiskCacheTest, WhatIsNotAnIconFileReadsAsAMiss) {
    cache.write("https://a/seed", "seed"); // makes the folder
    put(cache.fileFor("https://a/empty"), "");
    // One byte over the limit, planted directly because write stores nothing of that size, as the
    // end of this test shows.
    put(cache.fileFor("https://a/huge"), std::string(IconDiskCache::kLargestFile + 1, 'x'));
    put(folder / "target", "secret");
    // The target holds readable bytes, so a miss shows that the link was not followed.
    fs::create_symlink(folder / "target", cache.fileFor("https://a/link"));
    fs::create_directory(cache.fileFor("https://a/folder"));
    for (const char* url : {"https://a/empty", "https://a/huge", "https://a/link", "https://a/folder"}) {
        EXPECT_EQ(cache.read(url), std::nullopt) << url;
    }
    cache.write("https://a/big", std::string(IconDiskCache::kLargestFile + 1, 'x'));
    EXPECT_FALSE(fs::exists(cache.fileFor("https://a/big")));
}

TEST_F(IconDiskCacheTest, AFolderThatCannotBeMadeIsACacheThatMisses) {
    put(fs::path(home.path().toStdString()) / "file", "x");
    // A regular file stands where a parent directory is needed, so creation fails whatever
    // permissions the test runs with.
    const IconDiskCache blocked(fs::path(home.path().toStdString()) / "file" / "icons");
    blocked.write("https://a/icon", "bytes");
    EXPECT_EQ(blocked.read("https://a/icon"), std::nullopt);
}

TEST(IconDiskCacheFolder, FollowsTheUsersCacheFolder) {
    // Copied into a string because a later setenv may invalidate the pointer that getenv returned.
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    const char* savedCache = std::getenv("XDG_CACHE_HOME");
    const std::string savedCacheText = savedCache ? savedCache : "";
    struct Case {
        const char* cacheHome;
        const char* expected;
    };
    ::setenv("HOME", "/home/ada", 1);
    // An absolute path is used as it stands; a relative or empty one falls back to .cache under
    // HOME.
    for (const Case& c : {Case{"/var/cache/ada", "/var/cache/ada/Kestravo/icons"},
                          Case{"relative/cache", "/home/ada/.cache/Kestravo/icons"},
                          Case{"", "/home/ada/.cache/Kestravo/icons"}}) {
        ::setenv("XDG_CACHE_HOME", c.cacheHome, 1);
        const auto cache = IconDiskCache::forUser();
        ASSERT_TRUE(cache) << c.cacheHome;
        EXPECT_EQ(cache->folder(), fs::path(c.expected)) << c.cacheHome;
    }
    ::setenv("HOME", savedHome.c_str(), 1);
    if (savedCache) {
        ::setenv("XDG_CACHE_HOME", savedCacheText.c_str(), 1);
    } else {
        ::unsetenv("XDG_CACHE_HOME");
    }
}

}
}
