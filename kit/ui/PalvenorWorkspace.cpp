/*
 * Hands each address to one process-wide opener when it is set, else to QDesktopServices, and
 * returns the result.
 */
#include "kit/ui/PalvenorWorkspace.hpp"

#include <QDesktopServices>

namespace palvenor::PalvenorWorkspace {

namespace {

Opener& opener() {
    static Opener current;
    return current;
}

} // namespace

bool open(const QUrl& url) { return opener() ? opener()(url) : QDesktopServices::openUrl(url); }

void setOpener(Opener replacement) { opener() = std::move(replacement); }

} // namespace palvenor::PalvenorWorkspace
