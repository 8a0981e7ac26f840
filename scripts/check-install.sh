#!/bin/sh
# Installs a build into a temporary prefix, moves the prefix, and runs the installed game
# headless from another folder: it must find its files, draw and stop cleanly. Lints the
# desktop entry and the AppStream metainfo, then builds the Debian package from the same rules
# and runs the game from the unpacked package too.
#   sh scripts/check-install.sh BUILD_DIR
set -eu
build=$(cd "${1:?usage: check-install.sh BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/kelvo-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "check-install: $*" >&2; exit 1; }

# Runs PREFIX/bin/kelvo for 3 s of game time in an empty folder of its own, with a home of its
# own, and checks the frame it leaves.
run_game() {
  prefix=$1 name=$2
  mkdir -p "$work/run-$name" "$work/home-$name"
  (cd "$work/run-$name" && HOME="$work/home-$name" XDG_DATA_HOME="$work/home-$name/data" \
    timeout 120 "$prefix/bin/kelvo" --headless --frames 180 --screenshot frame.png) \
    2> "$work/$name.log" || { cat "$work/$name.log" >&2; fail "$name: the game failed"; }
  if grep -q "^warning: " "$work/$name.log"; then
    cat "$work/$name.log" >&2
    fail "$name: the game warned"
  fi
  frame="$work/run-$name/frame.png"
  file "$frame" | grep -q "PNG image data, 1080 x 1920" || fail "$name: no 1080x1920 frame"
  # An empty frame (one colour) packs into a few kilobytes; the menu takes well over 40.
  [ "$(wc -c < "$frame")" -gt 40000 ] || fail "$name: the frame is blank"
  [ -d "$work/home-$name/data/kelvo" ] || fail "$name: the game kept no data folder"
  echo "check-install: $name: drew $(wc -c < "$frame") bytes of PNG"
}

cmake --install "$build" --prefix "$work/stage" > /dev/null
mv "$work/stage" "$work/moved"
run_game "$work/moved" moved

desktop=$(ls "$work/moved/share/applications/"*.desktop)
desktop-file-validate "$desktop" || fail "desktop entry: $desktop"
metainfo=$(ls "$work/moved/share/metainfo/"*.metainfo.xml)
appstreamcli validate --no-net --strict "$metainfo" > /dev/null || fail "metainfo does not validate"
# A software centre shows a home page and screenshots: each one a picture of docs/.
grep -q '<url type="homepage">https://' "$metainfo" || fail "metainfo: no home page"
shots=$(sed -n 's|.*<image>.*/\([^/<]*\)</image>.*|\1|p' "$metainfo")
[ -n "$shots" ] || fail "metainfo: no screenshots"
for shot in $shots; do
  [ -f "$here/../docs/$shot" ] || fail "metainfo: the screenshot $shot is not in docs/"
done
icon=$(sed -n 's/^Icon=//p' "$desktop")
for size in 16 22 24 32 48 64 128 256 512; do
  file "$work/moved/share/icons/hicolor/${size}x$size/apps/$icon.png" |
    grep -q "PNG image data, $size x $size" || fail "no $size px icon"
done

(cd "$build" && cpack -G DEB -B "$work/deb" > /dev/null) || fail "cpack -G DEB failed"
deb=$(ls "$work/deb/"*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for package in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 \
  libfontconfig1 fonts-quicksand fonts-noto-core fonts-noto-color-emoji; do
  echo "$depends" | grep -q "$package" || fail "the package does not depend on $package: $depends"
done
dpkg-deb -x "$deb" "$work/unpacked"
run_game "$work/unpacked/usr" deb
echo "check-install: $(basename "$deb") depends on $depends"
