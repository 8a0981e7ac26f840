#!/bin/sh
# Installs what is missing, then builds and runs every test twice: a normal build, and an
# AddressSanitizer + UndefinedBehaviorSanitizer build; then compiles a Release build. Warnings are
# errors here (KELVO_WERROR).
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup.sh

JOBS=${JOBS:-$(nproc)}
export SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 SDL_AUDIODRIVER=dummy

echo "== includes follow the folders' ranking"
sh scripts/check-includes.sh

echo "== normal build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVO_WERROR=ON > /dev/null
cmake --build build -j "$JOBS"
ctest --test-dir build --output-on-failure -j "$JOBS" --timeout 600 -LE web

echo "== clang + libc++ build: the same seeds deal the same boards"
cmake -S . -B build-libcxx -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS=-stdlib=libc++ -DCMAKE_EXE_LINKER_FLAGS=-stdlib=libc++ \
  -DKELVO_TESTS=OFF -DKELVO_BENCH=OFF -DKELVO_SERVER=OFF -DKELVO_WERROR=ON > /dev/null
cmake --build build-libcxx -j "$JOBS"
sh scripts/compare-deals.sh build/tools/kelvo-bot/kelvo-bot build-libcxx/tools/kelvo-bot/kelvo-bot

echo "== sanitizer build (ASan + UBSan)"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKELVO_SANITIZE=ON -DKELVO_BENCH=OFF -DKELVO_WERROR=ON > /dev/null
cmake --build build-asan -j "$JOBS"
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build-asan --output-on-failure -j "$JOBS" --timeout 900 -LE slow

echo "== release build (compiled only: -O3 brings warnings of its own)"
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELVO_WERROR=ON > /dev/null
cmake --build build-release -j "$JOBS"

echo "== browser build and its end-to-end tests in headless chromium (the libraries are cached)"
missing=""
dpkg-query -W -f='${Status}' chromium 2>/dev/null | grep -q "install ok installed" || missing="chromium"
command -v npm > /dev/null || missing="$missing nodejs npm"
if [ -n "$missing" ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
fi
JOBS=$(( JOBS < 4 ? JOBS : 4 )) bash scripts/build-web.sh build/web-game
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
cmake -S . -B build -DKELVO_WEB_DIR="$PWD/build/web-game" > /dev/null
ctest --test-dir build --output-on-failure -L web
