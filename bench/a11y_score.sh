#!/usr/bin/env bash
# Lighthouse's accessibility score of the browser build in headless chromium (bench/a11y_score.mjs).
# Usage: bench/a11y_score.sh [BUILD_DIR] [--runs N]   (default build-web, built by scripts/web.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build-web}
[ $# -gt 0 ] && shift
[ -f "$BUILD/index.html" ] || { echo "$BUILD/index.html is missing: build the page first (scripts/web.sh)" >&2; exit 1; }
(cd web/tests && npm ci --no-audit --no-fund --silent)
(cd bench/lighthouse && npm ci --no-audit --no-fund --silent)
exec node bench/a11y_score.mjs "$BUILD" "$@"
