#!/usr/bin/env bash
# Checks from outside that Quit never waits for a read that does not answer: mounts a FUSE file
# system whose reads never answer, then drives the real window through each scenario of
# quit_while_reading.py. A manual check, not part of CI; needs root for the mount.
#   tools/hung_read_check/run.sh [BINARY [SCENARIO...]]   (default build/app/kestravo, every scenario)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
binary=$(realpath "${1:-build/app/kestravo}")
guidrive=/work/shared/tools/guidrive

packages=(fuse3 python3-fuse xvfb dbus dbus-x11 at-spi2-core python3-pyatspi gir1.2-atspi-2.0 python3-gi
          python3-pil qt6-qpa-plugins)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

work=$(mktemp -d /tmp/hung-read.XXXXXX)
mkdir "$work/share" "$work/home"
/usr/bin/python3 "$here/hung_share.py" "$work/share" -f >"$work/fuse.log" 2>&1 &
fuse_pid=$!
cleanup() {
  fusermount3 -u -z "$work/share" 2>/dev/null || true
  # Its threads still wait in the reads nobody answered, so nothing short of this ends it.
  kill -KILL "$fuse_pid" 2>/dev/null || true
  wait "$fuse_pid" 2>/dev/null || true
  echo "screenshots and the program's data are in $work/home"
}
trap cleanup EXIT
for _ in $(seq 100); do mountpoint -q "$work/share" && break; sleep 0.05; done
mountpoint -q "$work/share" || { echo "the FUSE file system did not mount:"; cat "$work/fuse.log"; exit 1; }

failed=0
scenarios=("${@:2}")
[ ${#scenarios[@]} -gt 0 ] || scenarios=(quit-with-sheet cancel-then-quit quit-before-sheet)
for scenario in "${scenarios[@]}"; do
  echo "== $scenario"
  "$guidrive/session.sh" /usr/bin/python3 "$here/quit_while_reading.py" "$binary" "$work/share" "$work/home" \
      "$scenario" 2>"$work/$scenario.stderr" || failed=1
done
exit $failed
