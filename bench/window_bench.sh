#!/bin/sh
# The window build under Xvfb: the time from a close request to the process's exit, and the
# CPU an idle screen takes (whole process, user + system, over 10 s).
#   sh bench/window_bench.sh [build/src/kelvo]
# Needs Xvfb (installs the xvfb package when it is missing and we may).
set -eu
cd "$(dirname "$0")/.."
GAME=${1:-build/src/kelvo}
if ! command -v xvfb-run >/dev/null 2>&1; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get install -y --no-install-recommends xvfb xauth >/dev/null
fi
HZ=$(getconf CLK_TCK)

# $1: label, $2: renderer hint ("" = SDL's default), $3: data folder
run() {
  label=$1 renderer=$2 data=$3
  XDG_DATA_HOME=$data SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=$renderer \
    xvfb-run -a -s "-screen 0 1080x1920x24" "$GAME" >/dev/null 2>&1 &
  wrapper=$!
  pid=""
  for _ in $(seq 50); do
    pid=$(pgrep -n -P "$wrapper" -f "$GAME" || true)
    [ -z "$pid" ] && pid=$(pgrep -n -f "^$GAME$" || true)
    [ -n "$pid" ] && break
    sleep 0.1
  done
  sleep 3  # start-up and the consent panel's slide-in are over
  t0=$(awk '{print $14 + $15}' /proc/$pid/stat)
  sleep 10
  t1=$(awk '{print $14 + $15}' /proc/$pid/stat)
  cpu=$(awk -v a="$t0" -v b="$t1" -v hz="$HZ" 'BEGIN { printf "%.1f", (b - a) * 100 / hz / 10 }')
  start=$(date +%s%N)
  kill -TERM "$pid"
  while kill -0 "$pid" 2>/dev/null; do sleep 0.005; done
  end=$(date +%s%N)
  wait "$wrapper" 2>/dev/null || true
  echo "$label: idle CPU $cpu% of one core; close to exit $(( (end - start) / 1000000 )) ms"
}

data=$(mktemp -d)
run "consent panel, software renderer" software "$data"
run "main menu, software renderer" software "$data"
run "main menu, default renderer" "" "$data"
rm -rf "$data"
