#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite: once on the normal build and
# once on a build with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
# The committed scene descriptions must be what their generator writes: it runs on a copy of
# scripts/ (it writes beside itself, into ../assets/scenes), and any difference fails.
if ! command -v python3 >/dev/null; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q python3
fi
echo "== scene descriptions against scripts/make_scenes.py"
SCENES_TMP=$(mktemp -d)
trap 'rm -rf "$SCENES_TMP"' EXIT
cp -r scripts "$SCENES_TMP/"
mkdir -p "$SCENES_TMP/assets"
python3 "$SCENES_TMP/scripts/make_scenes.py"
if ! diff -r "$SCENES_TMP/assets/scenes" assets/scenes; then
  echo "assets/scenes/ differs from what scripts/make_scenes.py writes:" \
    "run python3 scripts/make_scenes.py and commit the result" >&2
  exit 1
fi

scripts/setup.sh

# Every binding in the scene descriptions must be one the built game declares: operations and
# their argument types, controller fields, sprite and clip names.
echo "== scene descriptions against the built game (vornel-xo --describe)"
build/vornel-xo --describe > "$SCENES_TMP/describe.json"
python3 scripts/make_scenes.py --check "$SCENES_TMP/describe.json"

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
JOBS=$(nproc)
echo "== tests (build/)"
ctest --test-dir build --output-on-failure -j "$JOBS"

WERROR=OFF
[ -n "${CI:-}" ] && WERROR=ON
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVX_SANITIZE=ON -DVX_BENCH=OFF -DVX_WINDOW=ON \
  -DVX_WERROR="$WERROR" >/dev/null
cmake --build build-asan
echo "== tests under ASan+UBSan (build-asan/)"
# The window's tests run without leak checks: SDL loads and unloads the display and sound
# libraries at run time, so their leak reports name no frame of ours and cannot be suppressed by
# library. Every other test runs with leak checks on, less fontconfig's lifelong caches (the
# driver's screenshots draw text).
LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" ASAN_OPTIONS=detect_leaks=1 \
  ctest --test-dir build-asan --output-on-failure -j "$JOBS" -E '^Window'
ASAN_OPTIONS=detect_leaks=0 ctest --test-dir build-asan --output-on-failure -j "$JOBS" -R '^Window' --no-tests=error

# The stand-in ad SDK hands its events from its own thread to the frame loop: the ad tests run
# once more under ThreadSanitizer, built alone (no window, no benchmarks) to stay quick.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVX_TSAN=ON -DVX_BENCH=OFF \
  -DVX_WINDOW=OFF -DVX_WERROR="$WERROR" >/dev/null
cmake --build build-tsan --target vx_ads_tests
echo "== ad tests under ThreadSanitizer (build-tsan/)"
TSAN_OPTIONS="halt_on_error=1" build-tsan/vx_ads_tests --gtest_brief=1

# libFuzzer: the regression cases and seeds replayed, then a few seconds of new inputs per target.
echo "== fuzzing (build-fuzz/)"
scripts/fuzz.sh --suite

# The browser build: its libraries (built once with emscripten and cached outside the clone by
# scripts/web_deps.sh) and the page in build-web/.
echo "== the page (build-web/)"
scripts/web.sh --build

# The page played in Debian's chromium, headless, as a phone: the intro, a match won with taps,
# the sound switched off, a reload, an offline start from the service worker, a new build's cache
# (web/tests/run_tests.mjs; playwright-core from npm drives the installed chromium).
echo "== the page in headless chromium (web/tests/)"
(cd web/tests && npm ci --no-audit --no-fund --silent)
node web/tests/run_tests.mjs build-web --game build/vornel-xo

# The Android app: the page bundled into an APK with its activity, the API check of the
# activity against the platform's API listing, the activity on this JVM against fakes of the
# framework, the page served from the APK's bytes in chromium, and the APK's signature,
# alignment and manifest (scripts/apk.sh; docs/android.md).
echo "== the Android app (build-apk/)"
scripts/apk.sh --test
