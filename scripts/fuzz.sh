#!/bin/sh
# Timed fuzzing of the save-file reader, outside the normal test run (docs/fuzzing.md).
#   sh scripts/fuzz.sh [SECONDS] [BUILD_DIR]    (defaults: 60 s, build)
# New inputs go to BUILD_DIR/fuzz/corpus, crashes to BUILD_DIR/fuzz/crash-* and the like.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=${2:-build}
fuzzer=$build/fuzz/fuzz_nrbf_reader
if [ ! -x "$fuzzer" ]; then
  echo "fuzz.sh: $fuzzer is missing: build first (it needs clang and libclang-rt-14-dev)" >&2
  exit 1
fi
mkdir -p "$build/fuzz/corpus"
exec "$fuzzer" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -max_len=4096 \
  -print_final_stats=1 -dict=fuzz/nrbf.dict -artifact_prefix="$build/fuzz/" \
  "$build/fuzz/corpus" fuzz/corpus
