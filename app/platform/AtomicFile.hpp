#pragma once

// Replacing a file the user chose as a whole: the bytes go to a new file beside it, which takes
// its name only once every byte is on disk. A failure leaves the old file (or none) and no
// temporary file behind.

#include <filesystem>
#include <string_view>

namespace kestravo {

// Throws std::system_error with what stopped it.
void replaceFileContents(const std::filesystem::path& file, std::string_view bytes);

}
