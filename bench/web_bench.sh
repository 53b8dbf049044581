#!/usr/bin/env bash
# The browser build's costs in headless chromium: the first start's gzipped download, navigation
# to the first drawn frame, one drawn board frame, the longest task of each screen change (also
# with the CPU slowed 4x), the gaps in the sound, the download as served; each against its goal
# (bench/web_bench.mjs).
# Usage: bench/web_bench.sh [BUILD_DIR] [--runs N] [--only start,board,screens,sound,served]
#        (default build-web, built by scripts/web.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build-web}
[ $# -gt 0 ] && shift
[ -f "$BUILD/index.html" ] || { echo "$BUILD/index.html is missing: build the page first (scripts/web.sh)" >&2; exit 1; }
(cd web/tests && npm ci --no-audit --no-fund --silent)
exec node bench/web_bench.mjs "$BUILD" "$@"
