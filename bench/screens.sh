#!/usr/bin/env bash
# Screenshots of every screen through the window's script mode (SDL's offscreen driver, so no
# display is needed), in English and French, into DIR; then, when a second folder is given, a
# pixel comparison of each pair of PNGs of the same name.
# Usage: bench/screens.sh DIR [BUILD_DIR]          takes the screenshots
#        bench/screens.sh --compare DIR_A DIR_B     counts the differing pixels per screen
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ "${1:-}" == "--compare" ]]; then
  python3 - "$2" "$3" <<'PY'
import os, struct, sys, zlib
def pixels(path):
    # A plain PNG reader (8-bit RGB/RGBA, no interlace): the screenshots cairo writes.
    data = open(path, 'rb').read()
    pos, chunks, w = 8, b'', 0
    while pos < len(data):
        n, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b'IHDR':
            w, h, depth, ctype = struct.unpack('>IIBB', body[:10])
            bpp = {2: 3, 6: 4}[ctype]
        elif kind == b'IDAT':
            chunks += body
        pos += 12 + n
    raw, stride, rows, prev = zlib.decompress(chunks), w * bpp, [], bytearray(w * bpp)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c; pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line)); prev = line
    return w, h, bpp, rows
a, b = sys.argv[1], sys.argv[2]
bad = 0
for name in sorted(os.listdir(a)):
    if not name.endswith('.png'): continue
    if not os.path.exists(os.path.join(b, name)):
        print(f'{name}: missing in {b}'); bad += 1; continue
    wa, ha, ba, ra = pixels(os.path.join(a, name)); wb, hb, bb, rb = pixels(os.path.join(b, name))
    if (wa, ha) != (wb, hb):
        print(f'{name}: sizes differ'); bad += 1; continue
    diff = sum(1 for y in range(ha) for x in range(wa)
               if ra[y][x * ba:x * ba + 3] != rb[y][x * bb:x * bb + 3])
    print(f'{name}: {diff} of {wa * ha} pixels differ'); bad += diff > 0
sys.exit(1 if bad else 0)
PY
  exit $?
fi
OUT=${1:?usage: bench/screens.sh DIR [BUILD_DIR]}
BUILD=${2:-build}
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
for lang in English French; do
  l=${lang:0:2}
  cat > "$TMP/script.txt" <<SCRIPT
frames 20
screenshot ${l}_intro.png
wait 7
screenshot ${l}_menu.png
press bu_new_game
screenshot ${l}_type.png
press bu_com_x3
screenshot ${l}_names_computer.png
press bu_back_names
press bu_player_x3
press bu_start
frames 2
screenshot ${l}_names_warning.png
wait 3
type player1Input Annabelle-Marie1
type player2Input Bob
press bu_start
screenshot ${l}_board3.png
press cellX3_1
press cellX3_4
press cellX3_2
press cellX3_5
press cellX3_3
frames 90
screenshot ${l}_won3.png
press bu_next_winner
press cellX3_1
press cellX3_2
press cellX3_3
press cellX3_5
press cellX3_4
press cellX3_6
press cellX3_8
press cellX3_7
press cellX3_9
frames 90
screenshot ${l}_draw3.png
press bu_next_equal
back
frames 5
press bu_player_x4
type player1Input Ann
type player2Input Bob
press bu_start
press cellX4_1
press cellX4_7
screenshot ${l}_board4.png
back
frames 5
back
frames 5
press bu_scores
screenshot ${l}_scores.png
press bu_back_score
press bu_settings
screenshot ${l}_settings.png
press bu_reset_game
screenshot ${l}_reset.png
press bu_reset_no
press bu_themes
screenshot ${l}_themes.png
press bu_theme_dark
frames 5
screenshot ${l}_theme_popup.png
press bu_cancel_apply
press bu_back_theme
press bu_back_setting
press bu_exit
frames 5
screenshot ${l}_exit.png
quit
SCRIPT
  "$BUILD/vornel-xo" --script "$TMP/script.txt" --screenshot-dir "$OUT" \
    --prefs "$TMP/$l.sqlite3" --language "$lang" --seed 1 --today 2026-01-15 > "$TMP/$l.out"
  if grep -q '"ok":false' "$TMP/$l.out"; then
    echo "bench/screens.sh: some commands were refused ($lang):" >&2
    grep -n '"ok":false' "$TMP/$l.out" >&2
  fi
done
ls "$OUT"/*.png | wc -l | xargs echo "screenshots in $OUT:"
