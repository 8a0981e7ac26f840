#!/bin/sh
# Installs what is missing, builds the game and opens its window.
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build --target kelvo
exec ./build/src/kelvo
