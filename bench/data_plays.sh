#!/bin/sh
# Level plays a second with real files: the bot plays level 1 on a fresh data folder (--data),
# three runs of PLAYS plays each; with `strace` on PATH, also the disk syncs and renames a play.
#   sh bench/data_plays.sh [build/tools/kelvo-bot/kelvo-bot] [PLAYS]
set -eu
cd "$(dirname "$0")/.."
BOT=${1:-build/tools/kelvo-bot/kelvo-bot}
PLAYS=${2:-500}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for run in 1 2 3; do
  rm -rf "$work/data" && mkdir "$work/data"
  start=$(date +%s%N)
  "$BOT" --level 1 --plays "$PLAYS" --data "$work/data" >/dev/null 2>&1
  end=$(date +%s%N)
  echo "run $run: $(( PLAYS * 1000000000 / (end - start) )) plays/s"
done
if command -v strace >/dev/null 2>&1; then
  rm -rf "$work/data" && mkdir "$work/data"
  strace -f -c -e trace=fsync,fdatasync,rename,renameat,renameat2 -o "$work/calls" \
    "$BOT" --level 1 --plays 100 --data "$work/data" >/dev/null 2>&1
  awk '$NF ~ /^(fsync|fdatasync|rename|renameat|renameat2)$/ { n[$NF] += $(NF-1) }
       END { for (k in n) printf "%s: %.2f a play (100 plays)\n", k, n[k] / 100 }' "$work/calls"
fi
