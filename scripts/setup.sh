#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Kestravo needs.
# Idempotent: packages already present are left alone. Works as root or through sudo.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config ccache
  qt6-base-dev qt6-charts-dev qt6-svg-dev libqt6svg6 libgl-dev libxkbcommon-dev libxcb1-dev
  libsqlite3-dev libjemalloc-dev libcurl4-openssl-dev nlohmann-json3-dev libicu-dev libssl-dev
  libplist-dev libsecret-1-dev libexpat1-dev libcpp-httplib-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev libsimdjson-dev
  sqlite3
  xvfb xauth gnome-keyring dbus dbus-x11
  desktop-file-utils appstream
  fonts-inter fonts-noto-core fonts-noto-color-emoji fonts-droid-fallback fonts-dejavu-core adwaita-icon-theme
  python3-fonttools
  locales
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -q
  "${sudo[@]}" apt-get install -y -q "${missing[@]}"
fi

# A locale whose decimal mark is a comma, for the tests that numbers never follow the locale.
if ! locale -a 2>/dev/null | grep -qx 'de_DE\.utf8'; then
  grep -qx 'de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo[@]}" locale-gen
fi
