#!/usr/bin/env bash
# The long run of the durability test: the driver killed 1,000 times (or KILLS) inside bursts of
# stored writes, each time relaunched on the same store and checked. Builds first when needed.
# Usage: scripts/durability.sh [KILLS [SEED]]    (KILLS defaults to 1000, SEED to 1)
set -euo pipefail
cd "$(dirname "$0")/.."
[ -x build/vx_tests ] || scripts/setup.sh
cmake --build build
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
export VX_DURABILITY_KILLS="${1:-1000}" VX_DURABILITY_SEED="${2:-1}"
exec build/vx_tests --gtest_filter='Durability.*'
