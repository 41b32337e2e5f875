#!/bin/sh
# Runs a command against a private Secret Service: a fresh session bus with an unlocked
# gnome-keyring, in a temporary home that is removed afterwards.
set -eu
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -m 700 "$tmp/runtime"
export HOME="$tmp" XDG_RUNTIME_DIR="$tmp/runtime" XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config" \
       XDG_CACHE_HOME="$tmp/cache" KESTRAVO_KEYRING_TEST=1
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
dbus-run-session -- sh -c \
  'printf %s kestravo-test | gnome-keyring-daemon --unlock --components=secrets >/dev/null && "$@"' sh "$@"
