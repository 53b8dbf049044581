#!/usr/bin/env bash
# Screenshots of every screen and popup, in English and French, at a few window sizes, and of each
# theme's screens and popups (files named after the theme), drawn by the window itself in script
# mode (SDL's offscreen driver: no display needed). Look at each one after a change to the
# layout, the art or the texts: nothing may spill, overlap or sit askew.
# Usage: scripts/screenshots.sh [OUT_DIR] [BUILD_DIR]   (defaults: shots, build)
# Sizes: VX_SHOT_SIZES="540x960 1280x720 360x640" (portrait, landscape, the smallest window).
set -euo pipefail
cd "$(dirname "$0")/.."
OUT=${1:-shots}
BUILD=${2:-build}
BIN="$BUILD/vornel-xo"
[ -x "$BIN" ] || { echo "no $BIN: build first (scripts/setup.sh)" >&2; exit 1; }
SIZES=${VX_SHOT_SIZES:-540x960 1280x720 360x640}
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

# One walk through the game; each `screenshot` names the screen it shows. The longest names a
# player can type (sixteen characters, wide letters) go into the header and the winner sentence.
cat > "$TMP/walk.txt" <<'SCRIPT'
frames 20
screenshot 01-intro.png
wait 3.6
screenshot 02-loading.png
wait 3
screenshot 03-main-menu.png
press bu_new_game
screenshot 04-player-type.png
press bu_player_x3
screenshot 05-names.png
press bu_start
frames 20
screenshot 06-names-warning.png
type player1Input Wwwwwwwwwwwwwwww
frames 20
screenshot 07-names-warning-one.png
wait 2.5
type player2Input Mmmmmmmmmmmmmmmm
screenshot 08-names-long.png
press bu_start
screenshot 09-board-3x3.png
press cellX3_1
press cellX3_4
press cellX3_2
press cellX3_5
frames 3
screenshot 10-board-3x3-pop-in.png
press cellX3_3
frames 6
screenshot 11-winner-animating.png
frames 60
screenshot 12-winner-3x3.png
press bu_next_winner
press cellX3_5
press cellX3_1
press cellX3_9
press cellX3_3
press cellX3_2
press cellX3_8
press cellX3_4
press cellX3_6
press cellX3_7
frames 60
screenshot 13-draw.png
press bu_next_equal
press bu_back_game
press bu_player_x4
type player1Input Wwwwwwwwwwwwwwww
type player2Input Mmmmmmmmmmmmmmmm
press bu_start
press cellX4_1
press cellX4_6
press cellX4_2
press cellX4_7
press cellX4_3
press cellX4_8
press cellX4_4
frames 60
screenshot 14-winner-5x5.png
press bu_next_winner
press bu_back_game
press bu_com_x4
screenshot 15-names-computer.png
press BuLevel
press BuLevel
press bu_start
frames 60
screenshot 16-board-5x5-computer.png
back
frames 5
press bu_back_type
frames 5
press bu_scores
screenshot 17-scores.png
press bu_back_score
press bu_settings
screenshot 18-settings.png
press bu_reset_game
frames 20
screenshot 19-reset.png
press bu_reset_no
press bu_themes
screenshot 20-themes.png
press bu_theme_dark
frames 30
screenshot 21-theme-popup.png
back
frames 5
press bu_theme_purple
frames 30
screenshot 22-theme-popup-purple.png
back
frames 5
back
frames 5
back
frames 5
press bu_exit
frames 30
screenshot 23-exit.png
quit
SCRIPT

# The other walks are put together from these pieces of driver script.
# A 3x3 match between Ann and Bob whose first round the crosses win on the top row, the result
# popup answered.
first_round_won() {
  cat <<'SCRIPT'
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
frames 30
press bu_next_winner
SCRIPT
}
# Presses on the 3x3 board's cells, by number.
cells() { printf 'press cellX3_%s\n' "$@"; }
# From the start to the theme screen; a theme picked there and applied.
to_themes() { printf 'wait 7\npress bu_settings\npress bu_themes\n'; }
apply() { printf 'press bu_theme_%s\nframes 30\npress bu_apply\nframes 30\n' "$1"; }

# The rate-us invitation: a store that already holds a won match, two rounds, back to the menu.
{
  first_round_won
  cells 1 4 2 5 9 6
  printf 'frames 30\npress bu_next_winner\nframes 60\npress bu_back_game\npress bu_back_type\n'
  printf 'frames 30\nscreenshot 24-rate-us.png\nquit\n'
} > "$TMP/rate.txt"
# A match won: the crosses take the top row three rounds running (the loser of a round begins the
# next, so the noughts open the second and third).
{
  first_round_won
  cells 4 1 5 2 9 3
  printf 'frames 30\npress bu_next_winner\n'
  cells 4 1 5 2 9 3
  printf 'frames 60\nscreenshot 25-match-won.png\nquit\n'
} > "$TMP/match.txt"
# A store holding KEY=VALUE integers (type 0), as the game would have written them.
seed_store() {
  python3 - "$@" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)")
for pair in sys.argv[2:]:
    key, value = pair.split("=")
    db.execute("INSERT OR REPLACE INTO prefs VALUES(?, 0, ?)", (key, int(value)))
db.commit()
PY
}

# Each theme as a player gets it: with both themes unlocked (five hard wins, the purple reward
# already earned) it is picked and applied on the theme screen, then every screen is shown in it.
theme_walk() {  # THEME OTHER: OTHER's apply question is shown in THEME
  to_themes
  apply "$1"
  cat <<SCRIPT
screenshot $1-01-themes.png
press bu_theme_$2
frames 30
screenshot $1-02-apply-popup.png
press bu_cancel_apply
frames 5
back
frames 5
screenshot $1-03-settings.png
back
frames 5
screenshot $1-04-main-menu.png
press bu_new_game
press bu_player_x3
screenshot $1-05-names.png
type player1Input Ann
type player2Input Bob
press bu_start
press cellX3_1
press cellX3_4
press cellX3_5
frames 30
screenshot $1-06-board.png
press cellX3_7
press cellX3_9
frames 60
screenshot $1-07-winner.png
quit
SCRIPT
}
# The theme screen's other popups, each in a theme it can show in: the warning while the dark
# theme is locked (default, purple), the unlock question for the purple theme (default, dark),
# the reward's success popup (the reward applies the purple theme at once), the connection
# warning (dark, no network).
{
  to_themes
  apply dark
  printf 'screenshot default-08-warning-popup.png\npress bu_close_theme_warning\nframes 5\n'
  apply purple
  cat <<'SCRIPT'
screenshot default-09-unlock-popup.png
press bu_watch
frames 30
screenshot default-10-rewarded-video.png
wait 6
ad rewarded closed
frames 30
screenshot purple-08-reward-success-popup.png
quit
SCRIPT
} > "$TMP/popups-default.txt"
{ to_themes; apply dark; apply purple; printf 'screenshot dark-08-unlock-popup.png\nquit\n'; } \
  > "$TMP/popups-dark.txt"
{ to_themes; apply purple; printf 'screenshot dark-09-connection-warning-popup.png\nquit\n'; } \
  > "$TMP/popups-dark-offline.txt"
{ to_themes; apply purple; apply dark; printf 'screenshot purple-09-warning-popup.png\nquit\n'; } \
  > "$TMP/popups-purple.txt"
theme_walk dark purple > "$TMP/theme-dark.txt"
theme_walk purple dark > "$TMP/theme-purple.txt"

# One run of the window on a walk, in this size and language, on its own store; its answers
# are kept for the check below.
shoot() {  # SCRIPT STORE [OPTION...]
  VX_WINDOW_SIZE=$size "$BIN" --script "$TMP/$1" --screenshot-dir "$dir" \
    --prefs "$TMP/$lang-$size-$2.sqlite3" --language "$lang" --seed 1 "${@:3}" >> "$TMP/answers.txt"
}
for size in $SIZES; do
  for lang in English French; do
    dir="$OUT/$lang-$size"
    mkdir -p "$dir"
    rm -f "$dir"/*.png
    : > "$TMP/answers.txt"
    shoot walk.txt walk
    seed_store "$TMP/$lang-$size-rate.sqlite3" easy_wins=1
    shoot rate.txt rate
    for theme in dark purple; do
      seed_store "$TMP/$lang-$size-$theme.sqlite3" hard_wins=5 rewardedPurple=1
      shoot "theme-$theme.txt" "$theme"
    done
    shoot match.txt match
    shoot popups-default.txt popups-default
    seed_store "$TMP/$lang-$size-popups-dark.sqlite3" hard_wins=5
    shoot popups-dark.txt popups-dark
    # The same store, the dark theme applied, without a network.
    shoot popups-dark-offline.txt popups-dark --network none
    seed_store "$TMP/$lang-$size-popups-purple.sqlite3" rewardedPurple=1
    shoot popups-purple.txt popups-purple
    # A refused command means a walk went astray: say which, and go on with the others.
    if grep -q '"ok":false' "$TMP/answers.txt"; then
      echo "$dir: some commands were refused:" >&2
      grep -n '"ok":false' "$TMP/answers.txt" >&2
    fi
    echo "$dir: $(ls "$dir" | wc -l) screenshots"
  done
done
