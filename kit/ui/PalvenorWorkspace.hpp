#pragma once

#include <QUrl>

#include <functional>

namespace palvenor {

// Opens addresses in the user's default browser or handler. The opener can be replaced, so that
// tests see what would be opened instead of starting a browser.
namespace PalvenorWorkspace {

using Opener = std::function<bool(const QUrl&)>;

bool open(const QUrl& url);
// An empty opener restores the desktop's.
void setOpener(Opener opener);

} // namespace PalvenorWorkspace

} // namespace palvenor
