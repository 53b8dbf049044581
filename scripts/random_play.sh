#!/usr/bin/env bash
# The longer random play: 1,000,000 driver events per seed (or the number given) in the
# sanitizer build, each seed in parallel. scripts/test.sh builds build-asan/ first.
# Usage: scripts/random_play.sh [EVENTS]
set -euo pipefail
cd "$(dirname "$0")/.."
[ -x build-asan/vx_tests ] || { echo "build-asan/ is missing: run scripts/test.sh first" >&2; exit 2; }
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy VX_RANDOM_PLAY_EVENTS="${1:-1000000}"
LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" ASAN_OPTIONS=detect_leaks=1 \
  ctest --test-dir build-asan --output-on-failure -j "$(nproc)" -R 'RandomPlay' --timeout 0
