#!/usr/bin/env bash
# Builds Kestravo and installs it for the current user only: the program in ~/.local/bin, its
# menu entry and its icon under the user's data folder. Nothing is written outside the home folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh

data="${XDG_DATA_HOME:-$HOME/.local/share}"
bin="$HOME/.local/bin"
install -D -m 0755 build/app/kestravo "$bin/kestravo"
install -D -m 0644 resources/desktop/kestravo.svg "$data/icons/hicolor/scalable/apps/kestravo.svg"
# The entry names the installed program by its full path, so it starts even where ~/.local/bin
# is not on the menu's search path.
install -d "$data/applications"
sed "s|^Exec=kestravo$|Exec=$bin/kestravo|" resources/desktop/kestravo.desktop >"$data/applications/kestravo.desktop"
chmod 0644 "$data/applications/kestravo.desktop"

if command -v update-desktop-database >/dev/null; then update-desktop-database -q "$data/applications" || true; fi
if command -v gtk-update-icon-cache >/dev/null; then gtk-update-icon-cache -q -t "$data/icons/hicolor" || true; fi
echo "Installed $bin/kestravo and its menu entry."
