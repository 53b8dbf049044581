#!/usr/bin/env bash
# The window on a real X server (Xvfb), from exec, on the path a player gets (no renderer or
# audio overrides), side by side with a GTK board game of the desktop (four-in-a-row): time
# to the first frame, memory, threads, CPU and context switches over 50 scripted taps, and the
# idle main menu; medians of RUNS runs each, then the ratios. Then one run of the idle main menu
# with its music playing (through SDL's disk audio driver). Also the one-cell board frame and
# the 5x5 hard computer move from vx_bench. A run that shows no window, or whose taps store no
# played match, is not counted and is run again (twice at most).
# Usage: bench/xvfb_bench.sh [RUNS] [BUILD_DIR]     (defaults: 7, build)
# Installs xvfb, xdotool, x11-utils and four-in-a-row with apt-get when missing (not in CI).
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS=${1:-7}
BUILD=${2:-build}
PACKAGES=(xvfb xdotool x11-utils four-in-a-row)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -q >/dev/null
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${missing[@]}" >/dev/null
fi
[[ -x "$BUILD/vornel-xo" && -x "$BUILD/vx_bench" ]] || scripts/setup.sh >/dev/null
GAME=$(cd "$BUILD" && pwd)/vornel-xo
PEER=/usr/games/four-in-a-row
TMP=$(mktemp -d)
XPID=""
cleanup() {
  [ -n "$XPID" ] && kill "$XPID" 2>/dev/null || true
  rm -rf "$TMP"
}
trap cleanup EXIT
# A display of our own, tall enough for a 1080x1920 window.
DPY=:$((90 + RANDOM % 100))
Xvfb "$DPY" -screen 0 1280x2000x24 -nolisten tcp >/dev/null 2>&1 &
XPID=$!
export DISPLAY=$DPY
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
unset SDL_VIDEODRIVER SDL_AUDIODRIVER SDL_RENDER_DRIVER VX_RENDERER LIBGL_ALWAYS_SOFTWARE
TCK=$(getconf CLK_TCK)

now_ms() { echo "${EPOCHREALTIME/./}" | awk '{ printf "%.3f", $1 / 1000 }'; }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# Context switches of every thread of the process.
ctx() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/ctxt_switches/ { n += $2 } END { print n + 0 }'; }
field() { awk -v k="$2" '$1 == k":" { print $2 }' "/proc/$1/status"; }
# Waits for a visible window of the process; prints its id.
window_of() {
  local pid=$1 w=""
  for _ in $(seq 2000); do
    w=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1 || true)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.002
  done
  return 1
}
# A left click at (x, y) inside window $1.
tap() { xdotool mousemove --window "$1" "$2" "$3" click 1 >/dev/null 2>&1 || true; }
# A tap on the game's control at canvas point ($3, $4), through the last canvas line in stats $2.
tap_canvas() {
  local at
  at=$(awk -v cx="$3" -v cy="$4" '$1 == "canvas" { x = $2; y = $3; w = $4; h = $5 }
    END { printf "%d %d", x + cx * w / 1080, y + cy * h / 1920 }' "$2")
  # shellcheck disable=SC2086
  tap "$1" $at
}

# The centres of the game's controls on its 1080x1920 canvas; the game's stats say where the
# canvas lies in the window (a banner above it moves it), and taps aim through that.
declare -A AT
while read -r name x y; do AT[$name]="$x $y"; done < <(python3 - <<'PY'
import json
# Each rect is relative to its parent's.
elements = {e['name']: e for e in json.load(open('assets/scenes/game.json'))['elements']}
def origin(e):
    if 'parent' not in e:
        return 0, 0
    px, py = origin(elements[e['parent']])
    x, y = elements[e['parent']]['rect'][:2]
    return px + x, py + y
for name, e in elements.items():
    ox, oy = origin(e)
    x, y, w, h = e['rect']
    print(name, ox + x + w / 2, oy + y + h / 2)
PY
)

# One run of one program: prints "first visible idle_frames idle_cpu play_cpu play_ctx
# threads_idle threads_max peak_rss steady_rss" (ms, frames, % of a core, switches/s, MB).
measure() {
  local who=$1 run=$2 stats="$TMP/stats-$run.txt" t0 pid win first visible
  rm -f "$stats"
  # The clock is read in the child, right before its exec.
  if [ "$who" = game ]; then
    ( echo "${EPOCHREALTIME/./}" > "$TMP/t0"
      exec env VX_WINDOW_STATS="$stats" "$GAME" --prefs "$TMP/p$run.sqlite3" \
        --language English >/dev/null 2>"$TMP/err-$run.txt" ) &
  else
    ( echo "${EPOCHREALTIME/./}" > "$TMP/t0"
      exec env HOME="$TMP/home$run" XDG_CONFIG_HOME="$TMP/home$run" "$PEER" \
        >/dev/null 2>"$TMP/err-$run.txt" ) &
  fi
  pid=$!
  for _ in $(seq 100); do [ -s "$TMP/t0" ] && break; sleep 0.001; done
  t0=$(awk '{ printf "%.3f", $1 / 1000 }' "$TMP/t0"); rm -f "$TMP/t0"
  first=-1
  if [ "$who" = game ]; then
    # The game says when its first frame was shown, so nothing needs to look sooner: asking
    # the X server about windows, or starting a process every few milliseconds, meanwhile
    # would slow the very start being measured.
    sleep 0.5
    for _ in $(seq 100); do grep -q first-present "$stats" 2>/dev/null && break; sleep 0.05; done
    first=$(awk -v b="$t0" '$1 == "first-present" { printf "%.1f", $2 - b }' "$stats")
  fi
  if ! win=$(window_of "$pid"); then
    echo "  $run: no window showed" >&2
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
    return 1
  fi
  visible=$(awk -v a="$(now_ms)" -v b="$t0" 'BEGIN { printf "%.1f", a - b }')
  if [ "$who" = game ]; then
    sleep 9  # the intro, then the main menu
  else
    sleep 3
  fi
  # Idle on the main menu.
  local d0 c0 s0 d1 c1 s1 thr_idle
  d0=$(grep -c '^draw' "$stats" 2>/dev/null || echo 0)
  c0=$(cpu_ticks "$pid"); s0=$(now_ms)
  sleep 10
  d1=$(grep -c '^draw' "$stats" 2>/dev/null || echo 0)
  c1=$(cpu_ticks "$pid"); s1=$(now_ms)
  thr_idle=$(field "$pid" Threads)
  local idle_frames=$((d1 - d0)) idle_cpu
  [ "$who" = game ] || idle_frames=-1
  idle_cpu=$(awk -v t=$((c1 - c0)) -v hz="$TCK" -v a="$s0" -v b="$s1" \
    'BEGIN { printf "%.2f", 100 * t / hz / ((b - a) / 1000) }')
  # 50 taps: a match against the computer (over about 14 s), or columns of the peer's board
  # (10 s).
  local thr_max=0 x0 c2 s2 x1 c3 s3 n=0 geo ww wh
  x0=$(ctx "$pid"); c2=$(cpu_ticks "$pid"); s2=$(now_ms)
  if [ "$who" = game ]; then
    local seq=(bu_new_game bu_com_x3 player1Input TYPE bu_start)
    for _ in 1 2 3 4 5 6; do
      seq+=(cellX3_5 cellX3_1 cellX3_9 cellX3_3 cellX3_7 cellX3_2 cellX3_8 bu_next_winner)
    done
    for name in "${seq[@]}"; do
      [ $n -ge 50 ] && break
      # Typed as a person types (XTEST): events sent to a window are marked synthetic, and
      # the game, as SDL, takes no keys from them.
      if [ "$name" = TYPE ]; then
        xdotool windowfocus --sync "$win" >/dev/null 2>&1 || true
        xdotool type --delay 40 Ann >/dev/null 2>&1
        continue
      fi
      # A tap on another screen's control waits for that screen (and the winner popup for its
      # coming in): within a quarter second and a few points of the previous tap, the game takes
      # a tap as the second of a double tap, which acts only on what the first began on.
      [[ $name == cellX3_* ]] || sleep 0.6
      # shellcheck disable=SC2086
      tap_canvas "$win" "$stats" ${AT[$name]}
      n=$((n + 1))
      local t; t=$(field "$pid" Threads); [ "$t" -gt "$thr_max" ] && thr_max=$t
      sleep 0.19
    done
  else
    geo=$(xdotool getwindowgeometry "$win" | awk '/Geometry/ { print $2 }')
    ww=${geo%x*}; wh=${geo#*x}
    for i in $(seq 0 49); do
      tap "$win" $(( (i * 3 % 7) * ww / 7 + ww / 14 )) $((wh / 2))
      local t; t=$(field "$pid" Threads); [ "$t" -gt "$thr_max" ] && thr_max=$t
      sleep 0.19
    done
  fi
  x1=$(ctx "$pid"); c3=$(cpu_ticks "$pid"); s3=$(now_ms)
  if [ "$who" = game ]; then
    # The memory is measured after a played match: the rounds go on until the store has it.
    local more=0
    while [ "$(matches "$TMP/p$run.sqlite3")" = 0 ] && [ $more -lt 200 ]; do
      name=${seq[5 + (n + more) % 40]}
      [[ $name == cellX3_* ]] || sleep 0.6
      # shellcheck disable=SC2086
      tap_canvas "$win" "$stats" ${AT[$name]}
      more=$((more + 1))
      sleep 0.19
    done
  fi
  sleep 2
  local peak steady
  peak=$(field "$pid" VmHWM); steady=$(field "$pid" VmRSS)
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
  if [ "$who" = game ]; then
    local stored; stored=$(matches "$TMP/p$run.sqlite3")
    echo "  $run: matches played and stored: $stored" >&2
    # A run whose taps did not play a match measured something else: it is not counted.
    [ "$stored" != 0 ] || return 1
  fi
  awk -v first="$first" -v vis="$visible" -v idf="$idle_frames" -v idc="$idle_cpu" \
    -v t=$((c3 - c2)) -v hz="$TCK" -v a="$s2" -v b="$s3" -v x=$((x1 - x0)) \
    -v ti="$thr_idle" -v tm="$thr_max" -v pk="$peak" -v st="$steady" 'BEGIN {
      s = (b - a) / 1000
      printf "%s %s %s %s %.2f %.0f %s %s %.1f %.1f\n", first, vis, idf, idc, 100 * t / hz / s,
        x / s, ti, tm, pk / 1024, st / 1024 }'
}

# The matches a store counts, won and lost, read beside the running game.
matches() {
  python3 - "$1" <<'PY' 2>/dev/null || echo 0
import sqlite3, sys
db = sqlite3.connect(f"file:{sys.argv[1]}?mode=ro", uri=True)
row = db.execute("SELECT SUM(value) FROM prefs WHERE key LIKE '%\\_wins' ESCAPE '\\'"
                 " OR key LIKE '%\\_loses' ESCAPE '\\'").fetchone()
print(int(row[0] or 0))
PY
}

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

for who in game peer; do
  : > "$TMP/$who.txt"
  for run in $(seq "$RUNS"); do
    # A run that went wrong (no window, or taps that played no match) is run again, twice at
    # most, and said so.
    for try in 1 2 3; do
      if measure "$who" "$who$run-$try" > "$TMP/one.txt"; then
        cat "$TMP/one.txt" >> "$TMP/$who.txt"
        break
      fi
      echo "  $who run $run: try $try not counted" >&2
    done
    echo "  $who run $run: $(tail -1 "$TMP/$who.txt")" >&2
  done
done
[ -s "$TMP/err-game1-1.txt" ] && { echo "the game's stderr (first run):"; sed 's/^/  /' "$TMP/err-game1-1.txt"; }
grep '^renderer' "$TMP/stats-game1-1.txt" 2>/dev/null | sed 's/^/the game ran with: /' || true

names=("exec -> first presented frame (ms)" "exec -> window visible (ms)"
       "idle main menu: frames in 10 s" "idle main menu: CPU (% of a core)"
       "50 taps in 10 s: CPU (% of a core)" "50 taps: context switches per s"
       "threads, idle" "threads, most while playing" "peak RSS after play (MB)"
       "steady RSS after play (MB)")
printf '\n%-38s %12s %12s %8s\n' "median of $RUNS runs" vornel-xo four-in-a-row ratio
for i in "${!names[@]}"; do
  g=$(awk -v c=$((i + 1)) '{ print $c }' "$TMP/game.txt" | median)
  p=$(awk -v c=$((i + 1)) '{ print $c }' "$TMP/peer.txt" | median)
  [ "$i" -eq 0 ] || [ "$i" -eq 2 ] && p="-"
  [ "$i" -eq 1 ] && g="-"
  r=$(awk -v g="$g" -v p="$p" 'BEGIN { if (g == "-" || p == "-" || p + 0 == 0) print "-"; else printf "%.2f", g / p }')
  printf '%-38s %12s %12s %8s\n' "${names[$i]}" "$g" "$p" "$r"
done
echo "(the game's window is looked for only after its first frame is shown: its first presented frame is its measure)"

# The idle main menu with its music playing: a machine without a sound card plays nothing, so
# SDL's disk audio driver takes the mix (to /dev/null, at the pace of a sound card). The CPU is
# per thread: the game's own, and SDL's audio thread that mixes the music.
idle_music() {
  local stats="$TMP/stats-music.txt" pid t
  declare -A before
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null VX_WINDOW_STATS="$stats" "$GAME" \
    --prefs "$TMP/music.sqlite3" --language English >/dev/null 2>&1 &
  pid=$!
  sleep 9
  local d0; d0=$(grep -c '^draw' "$stats" 2>/dev/null || echo 0)
  for t in /proc/"$pid"/task/*; do before[$t]=$(cpu_ticks "$pid/task/${t##*/}"); done
  local s0; s0=$(now_ms)
  sleep 10
  local d1 s1 main=0 audio=0 threads v
  d1=$(grep -c '^draw' "$stats" 2>/dev/null || echo 0)
  s1=$(now_ms)
  threads=$(field "$pid" Threads)
  for t in /proc/"$pid"/task/*; do
    v=$(( $(cpu_ticks "$pid/task/${t##*/}") - ${before[$t]:-0} ))
    if [ "$t" = /proc/"$pid"/task/"$pid" ]; then main=$((main + v)); else audio=$((audio + v)); fi
  done
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
  awk -v m="$main" -v a="$audio" -v hz="$TCK" -v s0="$s0" -v s1="$s1" -v f=$((d1 - d0)) \
    -v th="$threads" 'BEGIN { s = (s1 - s0) / 1000
      printf "idle main menu, music playing (10 s): %d frames, %d threads, CPU %.2f %% of a core" \
        " (main thread %.2f %%, audio %.2f %%)\n", f, th, 100 * (m + a) / hz / s,
        100 * m / hz / s, 100 * a / hz / s }'
}
echo
idle_music

echo
echo "== vx_bench on this display: one-cell board frame at 1080x1920 (software renderer,"
echo "   shown with SDL_UpdateWindowSurfaceRects on X11) and the 5x5 hard computer move"
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$BUILD/vx_bench" \
  --benchmark_filter='BM_DrawBoard|BM_ComputerMoveX4' 2>/dev/null | grep BM_ || true
