#!/usr/bin/env bash
# Builds the browser game into DIR: index.html, the game's .js, .wasm and .data files named by
# their contents, the web app manifest with its icons, and the service worker. Serve it with
# `kelvo-server --web DIR`.
#
#   bash scripts/build-web.sh DIR
#
# The libraries come from scripts/web-deps.sh (built once, then cached); the baked assets
# (tiles, sounds, clips, icons) from a desktop build, $KELVO_NATIVE_BUILD (default build/).
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: bash scripts/build-web.sh DIR" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)
cd "$root"
jobs=${JOBS:-4}
[ "$jobs" -le 4 ] || jobs=4
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

prefix=$(bash scripts/web-deps.sh | tail -1)

native=${KELVO_NATIVE_BUILD:-build}
if [ ! -f "$native/build.ninja" ]; then
  sh scripts/setup.sh >&2
  cmake -S . -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$native" -j "$jobs" --target kelvo_assets kelvo_clips kelvo_icons

web=${KELVO_WEB_BUILD:-build-web}
mkdir -p "$web"
# The tutorial's clips stay out of the data file: each theme has its own set and a player sees
# one, so the page fetches a clip when the tutorial first shows it.
assets="$root/$web/web-assets"
rm -rf "$assets.new"
cp -r "$native/assets" "$assets.new"
rm -rf "$assets.new/clips"
# Only a change reaches the data file (and its hash).
if [ -d "$assets" ] && diff -r -q "$assets" "$assets.new" >/dev/null; then
  rm -rf "$assets.new"
else
  rm -rf "$assets"
  mv "$assets.new" "$assets"
fi
emcmake cmake -S . -B "$web" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELVO_WEB=ON \
  -DKELVO_WEB_PREFIX="$prefix" -DKELVO_WEB_ASSETS="$assets" >/dev/null
cmake --build "$web" -j "$jobs"

# Names that change with the contents: a browser may keep them for ever.
hashed() {
  local file=$1 ext=${1##*.} base
  base=$(basename "$file" ".$ext")
  echo "$base.$(sha256sum "$file" | cut -c1-16).$ext"
}
find "$out" -mindepth 1 -maxdepth 1 \( -name 'kelvo.*' -o -name 'icon-*' -o -name 'clips-*' \
  -o -name 'index.html*' \
  -o -name 'sw.js*' -o -name 'manifest.webmanifest*' \) -delete
declare -A name
for f in "$web/src/kelvo.js" "$web/src/kelvo.wasm" "$web/src/kelvo.data"; do
  name[$(basename "$f")]=$(hashed "$f")
  cp "$f" "$out/${name[$(basename "$f")]}"
done
icons="$native/packaging/icons"
for size in 256 512; do
  src=$(ls "$icons/${size}x${size}/apps/"*.png | head -1)
  name[icon-$size]=icon-$size.$(sha256sum "$src" | cut -c1-16).png
  cp "$src" "$out/${name[icon-$size]}"
done

# Each clip as clips-THEME-NAME.HASH.webp, and the page's map from its path to that name.
clips=""
for clip in $(cd "$native/assets" && find clips -name '*.webp' | sort); do
  flat=$(echo "$clip" | tr / -)
  file="${flat%.webp}.$(sha256sum "$native/assets/$clip" | cut -c1-16).webp"
  cp "$native/assets/$clip" "$out/$file"
  clips="$clips${clips:+, }\"$clip\": \"$file\""
done

page=src/platform/hosts/web
sed -e "s/@JS@/${name[kelvo.js]}/" -e "s/@WASM@/${name[kelvo.wasm]}/" \
  -e "s/@DATA@/${name[kelvo.data]}/" -e "s/@ICON_256@/${name[icon-256]}/" \
  -e "s|{\"@CLIPS@\": \"\"}|{$clips}|" "$page/index.html" > "$out/index.html"
sed -e "s/@ICON_256@/${name[icon-256]}/" -e "s/@ICON_512@/${name[icon-512]}/" \
  "$page/manifest.webmanifest" > "$out/manifest.webmanifest"
files="\"./\", \"./manifest.webmanifest\""
for n in "${name[@]}"; do files="$files, \"./$n\""; done
version=$(cat "$out/index.html" "$out/manifest.webmanifest" | sha256sum | cut -c1-16)
sed -e "s|@VERSION@|$version|" -e 's|\[.@FILES@.\]|['"$files"']|' "$page/sw.js" > "$out/sw.js"
# Compressed beside each text and binary file, for servers that send them as they are
# (kelvo-server, nginx's gzip_static).
for f in "$out"/*.js "$out"/*.wasm "$out"/*.data "$out"/*.html "$out"/*.webmanifest; do
  gzip -9 -n -k -f "$f"
done
chmod 644 "$out"/*
echo "built the browser game into $out"
