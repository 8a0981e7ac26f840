#!/bin/sh
# Two builds of the bot must deal the same boards and shuffle them the same way for a table of
# levels and seeds: usage compare-deals.sh BOT_A BOT_B.
set -eu
a=$1 b=$2
export SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 SDL_AUDIODRIVER=dummy
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
differ=0
for level in 1 2 3 4 5 6 7 8 9 10 11 12; do
  for seed in 1 2 3 17; do
    for bot in a b; do
      eval "exe=\$$bot"
      "$exe" --level "$level" --seed "$seed" --trace --coins 1000 --script shuffle \
        > "$tmp/$bot" 2> /dev/null || { echo "$exe failed on level $level seed $seed"; exit 1; }
      [ -s "$tmp/$bot" ] || { echo "$exe printed no deal"; exit 1; }
    done
    if ! cmp -s "$tmp/a" "$tmp/b"; then
      echo "level $level seed $seed: the deals differ"
      diff "$tmp/a" "$tmp/b" | head -4
      differ=1
    fi
  done
done
[ "$differ" -eq 0 ] && echo "deals identical: levels 1-12, seeds 1 2 3 17"
exit "$differ"
