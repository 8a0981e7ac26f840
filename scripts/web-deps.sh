#!/usr/bin/env bash
# Builds the C libraries the browser game links, with Debian's emscripten, from Debian's own
# source packages at pinned versions, into a cache folder keyed by those versions: a second run
# finds the folder and builds nothing. Prints the folder (the prefix to build against) last.
#
#   bash scripts/web-deps.sh            # installs emscripten, fetches sources, builds, prints prefix
#   KELVO_WEB_CACHE=DIR bash scripts/web-deps.sh
#
# Emscripten's own ports (-sUSE_SDL=2 ...) download at build time, so none is used; EM_CACHE is
# left as Debian ships it (frozen and prebuilt).
set -euo pipefail

jobs=${KELVO_WEB_JOBS:-4}
# Bumped when a recipe below changes, so an old build is not taken for the new one.
recipe=2
# package, Debian source version
sources=(
  "zlib 1:1.2.13.dfsg-1"
  "libpng1.6 1.6.39-2+deb12u5"
  "freetype 2.12.1+dfsg-5+deb12u4"
  "libsdl2 2.26.5+dfsg-1"
  "libsdl2-ttf 2.20.1+dfsg-2"
  "libsdl2-image 2.6.3+dfsg-1"
  "libsdl2-mixer 2.6.2+dfsg-2"
  "libwebp 1.2.4-0.2+deb12u1"
  "libsodium 1.0.18-1+deb12u1"
)

# Emscripten's JavaScript optimiser needs Debian's node modules (acorn), which a node from
# elsewhere does not look for.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

log() { echo "web-deps: $*" >&2; }

need_packages() {
  local missing=()
  for p in "$@"; do dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p"); done
  [ ${#missing[@]} -eq 0 ] && return
  log "installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq >&2
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >&2
}

# apt-get source reads deb-src entries: a twin of each Debian deb entry.
add_source_entries() {
  local twin=/etc/apt/sources.list.d/debian-src.sources
  [ -f "$twin" ] && return
  local list=/etc/apt/sources.list.d/debian.sources
  [ -f "$list" ] || { log "no $list to copy a deb-src entry from"; exit 1; }
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  sed 's/^Types: deb$/Types: deb-src/' "$list" | $SUDO tee "$twin" >/dev/null
  $SUDO apt-get update -qq >&2
}

need_packages emscripten dpkg-dev cmake ninja-build autoconf automake libtool fontconfig
emcc_version=$(emcc -dumpversion)
key=$(printf '%s\n' "emcc $emcc_version" "recipe $recipe" "${sources[@]}" | sha256sum | cut -c1-16)
cache=${KELVO_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kelvo-web}
prefix=$cache/$key
if [ -f "$prefix/.complete" ]; then
  log "cached in $prefix"
  echo "$prefix"
  exit 0
fi

add_source_entries
work=$(mktemp -d "$cache/build.XXXXXX" 2>/dev/null || { mkdir -p "$cache" && mktemp -d "$cache/build.XXXXXX"; })
trap 'rm -rf "$work"' EXIT
# A run stopped half-way keeps the libraries it finished (each has its stamp).
mkdir -p "$prefix"

# Unpacks package=version into $work and prints its folder.
fetch() {
  local name=$1 version=$2
  (cd "$work" && apt-get source -qq --download-only "$name=$version" >&2 &&
    dpkg-source -x "$(ls ./"${name}"_*.dsc | head -1)" "src-$name" >/dev/null)
  echo "$work/src-$name"
}

cmake_build() {
  local src=$1
  shift
  emcmake cmake -S "$src" -B "$src/web-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@" >&2
  cmake --build "$src/web-build" -j "$jobs" >&2
  cmake --install "$src/web-build" >&2
}

version_of() {
  local entry
  for entry in "${sources[@]}"; do
    [ "${entry%% *}" = "$1" ] && { echo "${entry#* }"; return; }
  done
}

build() {
  local name=$1 src
  [ -f "$prefix/.built-$name" ] && return
  log "building $name $(version_of "$name")"
  src=$(fetch "$name" "$(version_of "$name")")
  case $name in
    zlib)
      (cd "$src" && CFLAGS=-O2 emconfigure ./configure --static --prefix="$prefix" >&2 &&
        emmake make -j "$jobs" libz.a >&2 && emmake make install >&2) ;;
    libpng1.6)
      cmake_build "$src" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DZLIB_ROOT="$prefix" ;;
    freetype)
      cmake_build "$src" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON \
        -DFT_REQUIRE_ZLIB=ON -DFT_REQUIRE_PNG=ON ;;
    libsdl2)
      cmake_build "$src" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF ;;
    libsdl2-ttf)
      cmake_build "$src" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF ;;
    libsdl2-image)
      cmake_build "$src" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
        -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF \
        -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF ;;
    libsdl2-mixer)
      # The sounds are WAV and the music Ogg Vorbis, which the source's own stb_vorbis decodes:
      # no codec library is linked.
      cmake_build "$src" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
        -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
        -DSDL2MIXER_MP3=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON ;;
    libwebp)
      cmake_build "$src" -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF -DWEBP_BUILD_DWEBP=OFF \
        -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF -DWEBP_BUILD_VWEBP=OFF \
        -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_WEBPMUX=OFF -DWEBP_BUILD_EXTRAS=OFF \
        -DWEBP_BUILD_WEBP_JS=OFF -DWEBP_BUILD_LIBWEBPMUX=ON -DWEBP_USE_THREAD=OFF ;;
    libsodium)
      (cd "$src" && autoreconf -fi >&2 && CFLAGS=-O2 emconfigure ./configure --host=wasm32-unknown-emscripten --prefix="$prefix" --disable-shared \
        --enable-static --disable-asm --without-pthreads --enable-minimal --disable-ssp >&2 &&
        emmake make -j "$jobs" >&2 && emmake make install >&2) ;;
  esac
  touch "$prefix/.built-$name"
}

for entry in "${sources[@]}"; do build "${entry%% *}"; done
printf '%s\n' "emcc $emcc_version" "${sources[@]}" > "$prefix/.complete"
log "built into $prefix"
echo "$prefix"
