#!/bin/sh
# Installs the build into a temporary prefix, checks that exactly the program's files arrive, and
# runs the desktop's own validators over the installed entry and metainfo. A missing validator is a
# failure: scripts/setup.sh installs both.
# Usage: check_desktop_install.sh CMAKE BUILD_DIR APP_ID VERSION
set -eu
cmake=$1 build=$2 id=$3 version=$4
fail() { echo "$*" >&2; exit 1; }
for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh installs it)"
done
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

expected="bin/kestravo
share/applications/$id.desktop
share/icons/hicolor/scalable/apps/$id.svg
share/icons/hicolor/symbolic/apps/$id-symbolic.svg
share/metainfo/$id.metainfo.xml"
installed=$(cd "$prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[ "$installed" = "$expected" ] || fail "installed:
$installed
expected:
$expected"
[ -x "$prefix/bin/kestravo" ] || fail "bin/kestravo is not executable"

# The validator exits 0 on hints too (such as two main categories); the entry should have none.
report=$(desktop-file-validate "$prefix/share/applications/$id.desktop" 2>&1) || fail "$report"
[ -z "$report" ] || fail "$report"
grep -qx "Icon=$id" "$prefix/share/applications/$id.desktop" || fail "the entry does not name the icon $id"

metainfo="$prefix/share/metainfo/$id.metainfo.xml"
appstreamcli validate --no-net "$metainfo"
# Over the whole tree: the metainfo names an entry and icon that are installed.
appstreamcli validate-tree --no-net "$prefix"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release for version $version"
