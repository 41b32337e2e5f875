#!/bin/sh
# Runs a test binary's filtered tests as a user that file modes bind: as "nobody" when run by root,
# else as the caller. Each test must run: a skipped one fails the entry. Exits 77 (skipped) only
# when root can switch to no such user. Usage: run_unprivileged.sh <binary> --gtest_filter=<tests>
set -eu
binary=$(realpath "$1")
shift
# Under /tmp, which every user can reach, whatever the caller's TMPDIR.
tmp=$(mktemp -d /tmp/kestravo-unprivileged.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
run=""
if [ "$(id -u)" -eq 0 ]; then
  if ! user=$(id -u nobody 2>/dev/null) || ! group=$(id -g nobody 2>/dev/null); then
    echo "no user \"nobody\" to run the tests as" >&2
    exit 77
  fi
  run="setpriv --reuid=$user --regid=$group --clear-groups --"
  if ! $run true 2>/dev/null; then
    echo "cannot switch to the user \"nobody\" here" >&2
    exit 77
  fi
  chown "$user:$group" "$tmp"
  # A build tree the user cannot reach is run from a copy in the temporary folder.
  if ! $run test -x "$binary"; then
    cp "$binary" "$tmp/tests"
    chown "$user:$group" "$tmp/tests"
    binary=$tmp/tests
  fi
fi
mkdir "$tmp/home"
[ -z "$run" ] || chown "$user:$group" "$tmp/home"
cd "$tmp"
unset XDG_RUNTIME_DIR XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME
status=0
HOME="$tmp/home" TMPDIR="$tmp" $run "$binary" "$@" >"$tmp/output" 2>&1 || status=$?
cat "$tmp/output"
[ "$status" -eq 0 ] || exit "$status"
if grep -q '^\[  SKIPPED \]' "$tmp/output" || ! grep -q '^\[  PASSED  \] [1-9]' "$tmp/output"; then
  echo "a test did not run" >&2
  exit 1
fi
