#!/bin/sh
# The window build under Xvfb: the CPU an idle screen takes (whole process, user + system, over
# 10 s), the peak resident memory so far (the main menu; a level with its pause panel open after
# the menu) and the time from a close request to the process's exit.
#   sh bench/window_bench.sh [build/src/kelvo] [build/tools/kelvo-bot/kelvo-bot]
# Needs Xvfb and xdotool (installs them when they are missing and we may).
set -eu
cd "$(dirname "$0")/.."
GAME=${1:-build/src/kelvo}
BOT=${2:-build/tools/kelvo-bot/kelvo-bot}
if ! command -v xvfb-run >/dev/null 2>&1 || ! command -v xdotool >/dev/null 2>&1; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get install -y --no-install-recommends xvfb xauth xdotool >/dev/null
fi
HZ=$(getconf CLK_TCK)
work=$(mktemp -d)

# A display of its own (the first free number), so xdotool's clicks and keys reach our window.
Xvfb -displayfd 3 -screen 0 1080x1920x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
XVFB=$!
trap 'kill $XVFB 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"

# $1: renderer hint ("" = SDL's default), $2: data folder. Sets $pid.
start() {
  XDG_DATA_HOME=$2 SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=$1 "$GAME" >/dev/null 2>&1 &
  pid=$!
  sleep 3  # start-up and the first panel's slide-in are over
}

# CPU of $pid over 10 s, in % of one core.
idle_cpu() {
  t0=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  sleep 10
  t1=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  awk -v a="$t0" -v b="$t1" -v hz="$HZ" 'BEGIN { printf "%.1f", (b - a) * 100 / hz / 10 }'
}

# Peak resident memory of $pid so far, in MiB.
peak_mib() {
  awk '/^VmHWM:/ { printf "%.0f", $2 / 1024 }' "/proc/$pid/status"
}

# Milliseconds from SIGTERM (which SDL turns into a close request) until $pid has exited: it
# is gone or a zombie waiting for this shell to reap it.
close_ms() {
  t0=$(date +%s%N)
  kill -TERM "$pid"
  while [ -e "/proc/$pid" ] && [ "$(cut -d' ' -f3 "/proc/$pid/stat" 2>/dev/null)" != Z ]; do
    sleep 0.001
  done
  t1=$(date +%s%N)
  wait "$pid" 2>/dev/null || true
  echo $(((t1 - t0) / 1000000))
}

# The play screen with the pause panel: PLAY in the middle of the 540x960 window (centred on
# the screen), then the back key.
to_paused_level() {
  xdotool mousemove 540 942 click 1
  sleep 2
  xdotool key Escape
  sleep 2
}

fresh=$work/fresh
seeded=$work/seeded
mkdir -p "$fresh" "$seeded"
# Consent given, so the main menu shows no panel.
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software \
  "$BOT" --menu --data "$seeded/kelvo" --script wait:0.1 >/dev/null 2>&1
# The window kept at 540x960 in the middle of the screen, as these figures have always been
# measured (left alone, it would open as large as the display allows).
mkdir -p "$fresh/kelvo"
for folder in "$fresh" "$seeded"; do
  printf '{"format": 1, "x": 270, "y": 480, "width": 540, "height": 960, "fullscreen": false}\n' \
    > "$folder/kelvo/window.json"
done

start software "$fresh"
echo "consent panel, software renderer: idle CPU $(idle_cpu)% of one core; close $(close_ms) ms"
# "": the game's own choice; opengl: SDL's OpenGL renderer, whatever draws behind it.
for renderer in software "" opengl; do
  name=${renderer:-"the game's"}
  start "$renderer" "$seeded"
  echo "main menu, $name renderer: idle CPU $(idle_cpu)% of one core; peak memory $(peak_mib) MiB; close $(close_ms) ms"
  start "$renderer" "$seeded"
  to_paused_level
  echo "paused level, $name renderer: idle CPU $(idle_cpu)% of one core; peak memory $(peak_mib) MiB; close $(close_ms) ms"
done
closes=""
for _ in 1 2 3 4 5 6 7; do
  start software "$seeded"
  closes="$closes $(close_ms)"
done
echo "close request to exit, main menu, 7 runs (ms):$closes"
