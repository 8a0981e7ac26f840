#!/bin/sh
# The tests. Installs what is missing first (scripts/setup.sh test).
#   sh scripts/test.sh          everything, as CI runs it: the include ranking and the format, a
#                               normal build and every test, a clang + libc++ build that must deal
#                               the same boards, an AddressSanitizer + UndefinedBehaviorSanitizer
#                               build and its tests, a Release build of the shipped programs, and
#                               the browser build with its tests in headless chromium
#   sh scripts/test.sh quick    the loop while changing code: the ranking and the format, the
#                               normal build and its fast tests
# The builds are the presets of CMakePresets.json; warnings are errors in all of them.
set -eu
cd "$(dirname "$0")/.."

MODE=${1:-full}
case "$MODE" in
  full | quick) ;;
  *)
    echo "usage: sh scripts/test.sh [quick]" >&2
    exit 2
    ;;
esac

sh scripts/setup.sh test

JOBS=${JOBS:-$(nproc)}
export SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 SDL_AUDIODRIVER=dummy

# Configures a preset's build folder, quietly, and builds it.
build() {
  cmake --preset "$1" > /dev/null
  cmake --build --preset "$1" -j "$JOBS"
}

echo "== includes follow the folders' ranking"
sh scripts/check-includes.sh

echo "== C++ files follow .clang-format"
if ! git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror; then
  echo "The files above differ from .clang-format: run clang-format -i on them" \
    "(or git clang-format on a change) and commit the result." >&2
  exit 1
fi

echo "== normal build"
build normal
if [ "$MODE" = quick ]; then
  ctest --preset quick -j "$JOBS"
  exit 0
fi
ctest --preset normal -j "$JOBS"

echo "== clang + libc++ build: the same seeds deal the same boards"
build libcxx
sh scripts/compare-deals.sh build/tools/kelvo-bot/kelvo-bot build-libcxx/tools/kelvo-bot/kelvo-bot

echo "== sanitizer build (ASan + UBSan)"
build asan
ctest --preset asan -j "$JOBS"

echo "== release build of the shipped programs (compiled only: -O3 brings warnings of its own)"
build release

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
cmake --preset normal -DKELVO_WEB_DIR="$PWD/build/web-game" > /dev/null
ctest --preset web
