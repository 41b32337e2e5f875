#pragma once

// The libraries the window benchmark opens: year-long synthetic libraries of the sample app with a
// small second app to switch to, made once a day in the build tree and kept for the next runs,
// with their apps' icons in a disk cache; and every outside service on a closed loopback port.

#include <filesystem>

#include "app/platform/IconDiskCache.hpp"
#include "models/AppID.hpp"
#include "sources/SourceEndpoints.hpp"

namespace kestravo::bench {

// A second own app with a handful of keywords, to switch to and back.
inline constexpr AppID kSmallApp{1009};
inline constexpr int kSmallAppKeywords = 20;

// Every outside service on a closed loopback port: the window never reaches the network.
SourceEndpoints offlineEndpoints();
// Where the icons of the libraries' competitors are kept, as on a warm start.
IconDiskCache libraryIcons();
// The library of `keywords` keywords for today, made on first use (20,000 keywords take about two
// minutes and 4 GB); a window run adds keywords and deletes them again. Those of earlier days are deleted.
const std::filesystem::path& library(int keywords);

}
