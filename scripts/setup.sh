#!/bin/sh
# Installs the Debian packages that are missing (safe to run again: apt runs only then).
#   sh scripts/setup.sh         what building and playing the game needs (scripts/play.sh)
#   sh scripts/setup.sh test    that, and what the tests, kelvo-server and the benchmarks need
#                               (scripts/test.sh)
# One package or one group a line; a comment says what needs it.
set -eu

PLAY_PACKAGES="
  # the build
  build-essential cmake ninja-build pkg-config
  # the game's libraries
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  libvorbis-dev
  nlohmann-json3-dev libsodium-dev libcurl4-openssl-dev libsecret-1-dev libnotify-dev
  libfontconfig-dev libwebp-dev
  # the fonts: the tile atlas is baked from the emoji font, the texts find theirs by name
  fontconfig
  fonts-noto-color-emoji fonts-quicksand fonts-noto-core
"

TEST_PACKAGES="
  # the tests, the benchmarks and the format check
  libgtest-dev libgmock-dev libbenchmark-dev
  libglib2.0-dev
  clang-format
  # the desktop services' tests: a D-Bus session and a keyring of their own
  dbus-daemon dbus-bin gnome-keyring
  # the clang + libc++ build and the fuzzers
  clang libclang-rt-14-dev libc++-dev libc++abi-dev
  # the save files against .NET
  mono-mcs mono-runtime
  # kelvo-server, its tests on PostgreSQL and behind nginx, its load benchmark
  libboost-dev libsqlite3-dev libpq-dev libssl-dev openssl
  libcpp-httplib-dev
  postgresql nginx-light wrk
  # the install test: the desktop entry and metainfo linted, the Debian package built
  desktop-file-utils appstream dpkg-dev file
"

case "${1:-play}" in
  play) lists="$PLAY_PACKAGES" ;;
  test) lists="$PLAY_PACKAGES $TEST_PACKAGES" ;;
  *)
    echo "usage: sh scripts/setup.sh [test]" >&2
    exit 2
    ;;
esac

missing=""
for p in $(printf '%s\n' "$lists" | sed 's/#.*//'); do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing:$missing"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
