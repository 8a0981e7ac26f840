#!/bin/sh
# Installs what is missing for playing, builds the game in build-play (the game alone: no tests,
# benchmarks or server, so none of their packages are needed) and opens its window.
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup.sh
cmake --preset play > /dev/null
cmake --build --preset play
exec ./build-play/src/kelvo
