#!/usr/bin/env bash
# Builds Kestravo and installs it for the current user only: the program in ~/.local/bin, its
# menu entry, icons and metainfo under the user's data folder. Nothing is written outside the home
# folder. The files are those of the build's install rules (cmake --install).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh

data="${XDG_DATA_HOME:-$HOME/.local/share}"
bin="$HOME/.local/bin"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cmake --install build --prefix "$stage" >/dev/null

install -D -m 0755 "$stage/bin/kestravo" "$bin/kestravo"
# The entry names the installed program by its full path, so it starts even where ~/.local/bin
# is not on the menu's search path.
sed -i "s|^Exec=kestravo$|Exec=$bin/kestravo|" "$stage"/share/applications/*.desktop
mkdir -p "$data"
cp -R "$stage/share/." "$data/"
# Earlier versions installed the entry and icon under the program's short name.
rm -f "$data/applications/kestravo.desktop" "$data/icons/hicolor/scalable/apps/kestravo.svg"

if command -v update-desktop-database >/dev/null; then update-desktop-database -q "$data/applications" || true; fi
if command -v gtk-update-icon-cache >/dev/null; then gtk-update-icon-cache -q -t "$data/icons/hicolor" || true; fi
echo "Installed $bin/kestravo and its menu entry."
