#!/bin/sh
# Installs every Debian package the game, its tools and its tests need.
# Safe to run again: it only calls apt when something is missing.
set -eu

PACKAGES="build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev libvorbis-dev
  nlohmann-json3-dev libsodium-dev libcurl4-openssl-dev libsecret-1-dev
  libnotify-dev dbus-daemon dbus-bin gnome-keyring
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev libc++-dev libc++abi-dev
  mono-mcs mono-runtime
  libcpp-httplib-dev libboost-dev libsqlite3-dev libpq-dev libssl-dev openssl postgresql nginx-light wrk
  libfontconfig-dev libwebp-dev fontconfig desktop-file-utils appstream dpkg-dev file
  fonts-noto-color-emoji fonts-quicksand fonts-noto-core"

missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing:$missing"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
