#!/usr/bin/env bash
# The long run of the durability test: the driver killed 1,000 times (or KILLS) inside bursts of
# stored writes, each time relaunched on the same store and checked. Builds first when needed.
# Usage: scripts/durability.sh [KILLS [SEED]]    (KILLS defaults to 1000, SEED to 1)
# BUILD_DIR=build-asan runs it on the sanitizer build that scripts/test.sh makes.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
if [ ! -x "$BUILD_DIR/vx_tests" ]; then
  [ "$BUILD_DIR" = build ] || { echo "no $BUILD_DIR/vx_tests: run scripts/test.sh first" >&2; exit 1; }
  scripts/setup.sh
fi
cmake --build "$BUILD_DIR"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
export VX_DURABILITY_KILLS="${1:-1000}" VX_DURABILITY_SEED="${2:-1}"
exec "$BUILD_DIR/vx_tests" --gtest_filter='Durability.*'
