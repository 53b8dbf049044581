#!/usr/bin/env bash
# The window's costs on this machine, without a display (SDL's offscreen driver, software
# renderer, dummy audio): one drawn frame of the board screen at 1080x1920, time to the first
# frame, frames and CPU over 10 s on the idle main menu, and peak memory over a played round.
# Usage: bench/window_bench.sh [BUILD_DIR]   (default: build-sdl; built if missing)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build-sdl}
if [[ ! -x "$BUILD/vornel-xo" || ! -x "$BUILD/vx_bench" ]]; then
  cmake -S . -B "$BUILD" -G Ninja >/dev/null && cmake --build "$BUILD" >/dev/null
fi
BIN="$BUILD/vornel-xo"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

echo "== one drawn frame of the 3x3 board screen, 1080x1920, software renderer (goal <= 6 ms)"
echo "   (also with the winning line under the settled popup, and while the popup comes in)"
"$BUILD/vx_bench" --benchmark_filter='BM_DrawBoard' 2>/dev/null | grep BM_ || echo "vx_bench has no window benchmarks"

echo "== laying out a long text in a name's box (goal: linear; 200,000 characters <= 4x 50,000)"
"$BUILD/vx_bench" --benchmark_filter='BM_FitLongText' 2>/dev/null | grep BM_ || true

echo "== time to the first frame (goal <= 150 ms), 7 launches"
printf 'quit\n' > "$TMP/quit.txt"
times=()
for i in 1 2 3 4 5 6 7; do
  VX_WINDOW_STATS="$TMP/first.txt" "$BIN" --script "$TMP/quit.txt" --prefs "$TMP/p$i.sqlite3" \
    --language English >/dev/null 2>&1
  times+=("$(awk '$1 == "draw" { print $2; exit }' "$TMP/first.txt")")
done
printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END {
  printf "first frame after start: median %.1f ms, min %.1f ms, max %.1f ms\n", a[int((NR + 1) / 2)], a[1], a[NR] }'

echo "== idle main menu: frames drawn and CPU over 10 s (goal 0 frames, < 1% of a core)"
VX_WINDOW_STATS="$TMP/idle.txt" "$BIN" --prefs "$TMP/idle.sqlite3" --language English >/dev/null 2>&1 &
PID=$!
sleep 9  # the intro and the load of the game scene end on the main menu
TCK=$(getconf CLK_TCK)
ticks() { awk '{ print $14 + $15 }' "/proc/$PID/stat"; }
T0=$(ticks); N0=$(grep -c '^draw' "$TMP/idle.txt"); S0=$(date +%s.%N)
sleep 10
T1=$(ticks); N1=$(grep -c '^draw' "$TMP/idle.txt"); S1=$(date +%s.%N)
HWM=$(awk '/VmHWM/ { print $2 }' "/proc/$PID/status")
kill "$PID"; wait "$PID" 2>/dev/null || true
awk -v t=$((T1 - T0)) -v hz="$TCK" -v s0="$S0" -v s1="$S1" -v n=$((N1 - N0)) 'BEGIN {
  printf "frames drawn: %d; CPU: %.2f%% of a core over %.1f s\n", n, 100 * t / hz / (s1 - s0), s1 - s0 }'
echo "peak RSS of that run: $((HWM / 1024)) MB"

echo "== peak RSS over a played 3x3 round with screenshots (goal <= 60 MB)"
cat > "$TMP/round.txt" <<'SCRIPT'
wait 7
press bu_new_game
press bu_player_x3
type player1Input Ann
type player2Input Bob
press bu_start
press cellX3_1
press cellX3_4
press cellX3_2
press cellX3_5
press cellX3_3
frames 90
screenshot won.png
quit
SCRIPT
/usr/bin/time -f '%M' -o "$TMP/rss.txt" "$BIN" --script "$TMP/round.txt" --screenshot-dir "$TMP" \
  --prefs "$TMP/round.sqlite3" --language English --seed 1 >/dev/null 2>&1
echo "peak RSS: $(( $(cat "$TMP/rss.txt") / 1024 )) MB"
