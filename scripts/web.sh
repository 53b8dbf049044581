#!/usr/bin/env bash
# The game in a browser: builds the page into build-web/ (the libraries first, through
# scripts/web_deps.sh, if they are not cached yet) and serves it on 127.0.0.1 for a person to
# open, on this machine or, through a tunnel or a port forward of their own, on a phone.
#   scripts/web.sh              build, then serve on http://127.0.0.1:8080/ (PORT=... for another),
#                               each file gzipped with Content-Encoding as a real host sends it
#   scripts/web.sh --build      build only (scripts/test.sh)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"

# The libraries at -Os: a fifth less to download than at -O2 (docs/web.md).
export WEB_DEPS_CFLAGS=${WEB_DEPS_CFLAGS:--Os}
PREFIX=$(scripts/web_deps.sh | tail -n 1)
# The fonts are cut down for the page with Debian's fontTools.
if ! dpkg-query -W -f='${Status}' python3-fonttools 2>/dev/null | grep -q "install ok installed"; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q python3-fonttools
fi
eval "$(scripts/web_deps.sh --env)"
export WEB_DEPS_PREFIX="$PREFIX"

WERROR=OFF
[ -n "${CI:-}" ] && WERROR=ON
OUT=build-web
t0=$(date +%s.%N)
emcmake cmake -S . -B "$OUT" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DVX_WERROR="$WERROR" \
  >/dev/null
cmake --build "$OUT"
cp web/index.html "$OUT/"
# What makes the page an installable app that plays offline (the manifest, the icons painted by
# the game's own art, the service worker stamped with this build's files): web/pwa.py, last.
if [ -f web/pwa.py ]; then
  [ -x build/vornel-xo ] || scripts/setup.sh
  if build/vornel-xo --help | grep -q -- '--icon'; then
    python3 web/pwa.py "$OUT" --game build/vornel-xo
  else
    echo "build/vornel-xo cannot paint the icons yet (no --icon): the page is not installable" >&2
  fi
fi
t1=$(date +%s.%N)
awk -v a="$t0" -v b="$t1" -v o="$OUT" 'BEGIN { printf "built %s/ in %.1f s\n", o, b - a }'
# The gzipped copies the server sends to a browser that takes them (web/serve.py).
for f in "$OUT"/*.html "$OUT"/*.js "$OUT"/*.wasm "$OUT"/*.data "$OUT"/*.webmanifest; do
  [ -f "$f" ] && gzip -9 -n -k -f "$f"
done
total=0 gz=0
for f in index.html vornel-xo.js vornel-xo.wasm vornel-xo.data; do
  s=$(stat -c %s "$OUT/$f")
  g=$(stat -c %s "$OUT/$f.gz")
  total=$((total + s)) gz=$((gz + g))
  printf '  %-15s %9d bytes, %9d gzipped\n' "$f" "$s" "$g"
done
printf '  %-15s %9d bytes, %9d gzipped\n' "all" "$total" "$gz"

[ "${1:-}" = --build ] && exit 0
PORT=${PORT:-8080}
exec python3 web/serve.py "$OUT" "$PORT"
