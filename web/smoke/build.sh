#!/usr/bin/env bash
# Builds the browser smoke program against the libraries of scripts/web_deps.sh
# into web/smoke/out/ (index.html, index.js, index.wasm, index.data).
#   web/smoke/build.sh            build (builds the libraries first if needed)
#   web/smoke/build.sh --test     build, then run run_test.mjs in headless Chromium
set -euo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)

# WEB_DEPS_PREFIX: an already built library prefix (default: scripts/web_deps.sh's).
PREFIX=${WEB_DEPS_PREFIX:-$("$ROOT/scripts/web_deps.sh" | tail -n 1)}
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
export PKG_CONFIG_PATH=$PREFIX/lib/pkgconfig EM_PKG_CONFIG_PATH=$PREFIX/lib/pkgconfig
FONT=$PREFIX/share/fonts/DejaVuSans.ttf
[ -f "$FONT" ] || { echo "missing $FONT" >&2; exit 1; }

OUT=$HERE/out
mkdir -p "$OUT"
PKGS="sdl2 SDL2_ttf cairo sqlite3"
# --static: the libraries' private dependencies (pixman, libpng, zlib, freetype) too.
read -r -a FLAGS <<<"$(pkg-config --static --cflags --libs $PKGS)"

t0=$(date +%s.%N)
# The page is our own index.html: emcc's HTML output runs htmlmin, which fails
# in Debian's emscripten 3.1.6 at -O2.
em++ -std=c++20 -O2 "$HERE/smoke.cpp" -o "$OUT/index.js" "${FLAGS[@]}" \
  --preload-file "$FONT@/fonts/DejaVuSans.ttf" \
  -lidbfs.js \
  -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web \
  -sEXPORTED_FUNCTIONS=_main,_smoke_store_ready -sEXPORTED_RUNTIME_METHODS=ccall \
  '-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=$autoResumeAudioContext,$dynCall' \
  -lGL -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2
t1=$(date +%s.%N)
cp "$HERE/index.html" "$OUT/index.html"

awk -v a="$t0" -v b="$t1" -v o="$OUT/index.html" 'BEGIN { printf "built %s in %.1f s\n", o, b - a }'
for f in index.wasm index.data index.js index.html; do
  printf '  %-11s %9d bytes, %9d gzipped\n' "$f" "$(stat -c %s "$OUT/$f")" "$(gzip -9c "$OUT/$f" | wc -c)"
done

if [ "${1:-}" = --test ]; then
  [ -d "$HERE/node_modules/playwright-core" ] || (cd "$HERE" && npm ci --no-audit --no-fund)
  node "$HERE/run_test.mjs" "$OUT"
fi
