#pragma once

// The user's own folders as the desktop's base-directory rules name them, and private folders
// made along a path. Nothing here falls back to a folder other users can reach.

#include <filesystem>
#include <optional>

namespace kestravo {

// The absolute path in the environment variable (XDG_DATA_HOME, XDG_CACHE_HOME), else the path
// under the home folder; none when neither is known. Does not touch the disk.
std::optional<std::filesystem::path> userFolder(const char* variable, const std::filesystem::path& underHome);

// Creates every missing folder of `folder`, each readable by its owner only (0700); folders that
// exist keep their mode. Throws std::filesystem::filesystem_error.
void createPrivateFolders(const std::filesystem::path& folder);

}
