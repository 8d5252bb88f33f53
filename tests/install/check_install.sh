#!/bin/sh
# Installs the built game into a temporary prefix, validates its desktop entry
# and AppStream metainfo, and starts the installed game headless from another
# working directory with its menu entry's command, as a desktop would.
#   check_install.sh BUILD_DIR VERSION
set -eu
build=$1
version=$2
id=example.quorvane.Brindlepop
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "check_install: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
share=$tmp/prefix/share
for f in bin/brindlepop share/brindlepop/assets/levels/levels_table.json share/brindlepop/assets/settings.json \
         share/applications/$id.desktop share/metainfo/$id.metainfo.xml share/icons/hicolor/scalable/apps/$id.svg \
         share/man/man6/brindlepop.6; do
  [ -f "$tmp/prefix/$f" ] || fail "not installed: $f"
done
for n in 16 22 24 32 48 64 128 256 512; do
  [ -f "$share/icons/hicolor/${n}x$n/apps/$id.png" ] || fail "no ${n}x$n icon"
done

desktop-file-validate "$share/applications/$id.desktop" || fail "desktop entry does not validate"
appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml" >"$tmp/appstream.txt" 2>&1 ||
  { cat "$tmp/appstream.txt" >&2; fail "metainfo does not validate"; }
grep -q "<release version=\"$version\"" "$share/metainfo/$id.metainfo.xml" || fail "metainfo has no release $version"

# The entry's own command, found on PATH, run from a folder with no assets.
exec_line=$(sed -n 's/^Exec=//p' "$share/applications/$id.desktop")
[ "$("$tmp/prefix/bin/brindlepop" --version)" = "Brindlepop $version" ] || fail "installed --version is not $version"
mkdir "$tmp/elsewhere"
printf 'at 7000 dump %s\nat 7100 quit\n' "$tmp/menu.json" >"$tmp/script.txt"
(cd "$tmp/elsewhere" && PATH="$tmp/prefix/bin:$PATH" BRINDLEPOP_VERBOSE=1 \
  $exec_line --headless --documents "$tmp/documents" --script "$tmp/script.txt") >"$tmp/log.txt" 2>&1 ||
  { cat "$tmp/log.txt" >&2; fail "the installed game did not run"; }
grep -q "assets in $tmp/prefix/share/brindlepop/assets," "$tmp/log.txt" ||
  { cat "$tmp/log.txt" >&2; fail "the installed game did not use its installed assets"; }
grep -q '"screen": *"mainscreen"' "$tmp/menu.json" || fail "the installed game did not reach its main menu"
[ -z "$(ls -A "$tmp/elsewhere")" ] || fail "the installed game wrote into its working directory"
echo "installed, validated and started from $tmp/prefix"
