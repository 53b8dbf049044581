#!/usr/bin/env bash
# Installs the Debian packages the build needs (when missing) and builds into build/.
# Usage: scripts/setup.sh [extra cmake options]
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(cmake ninja-build g++ pkg-config libsqlite3-dev nlohmann-json3-dev libgtest-dev
          libbenchmark-dev libsdl2-dev libsdl2-ttf-dev libcairo2-dev
          libfontconfig-dev fonts-dejavu-core libutfcpp-dev clang-14 libclang-rt-14-dev
          chromium)
# The browser tests run in chromium through playwright-core (npm): Debian's Node.js and npm
# only where the machine has none of its own.
command -v node >/dev/null || PACKAGES+=(nodejs)
command -v npm >/dev/null || PACKAGES+=(npm)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${missing[@]}"
fi

WERROR=OFF
[ -n "${CI:-}" ] && WERROR=ON
cmake -S . -B build -G Ninja -DVX_WINDOW=ON -DVX_WERROR="$WERROR" "$@" >/dev/null
cmake --build build
