#!/usr/bin/env bash
# Fuzzing with libFuzzer: builds build-fuzz/ with clang (ASan+UBSan, coverage) and runs the three
# targets in fuzz/ (the driver's commands on a running game, the scene description loader, the
# preference store opening arbitrary bytes). Every target first replays its regression cases
# (fuzz/regressions/TARGET/, one committed file per failure ever found) and its seeds, then fuzzes
# for a bounded time, keeping what it learns in build-fuzz/corpus/TARGET/.
#
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]   fuzz each target SECONDS (default 300)
#        scripts/fuzz.sh --suite                  what scripts/test.sh runs: replay, then
#                                                 VX_FUZZ_SECONDS (default 5) per target
# A failure leaves its input in build-fuzz/artifacts/TARGET/: copy it into fuzz/regressions/TARGET/
# and fix the fault, so that the suite replays it from then on.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=300
if [ "${1:-}" = "--suite" ]; then
  seconds=${VX_FUZZ_SECONDS:-5}
  shift
elif [[ "${1:-}" =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(driver scene store)

CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVX_FUZZ=ON -DVX_WINDOW=OFF -DVX_BENCH=OFF >/dev/null
cmake --build build-fuzz --target "${targets[@]/#/fuzz_}"

# Seeds: the game's own inputs; the scene loader starts from the real descriptions.
seeds_of() {
  case "$1" in
    scene) echo "assets/scenes" ;;
    *) echo "fuzz/corpus/$1" ;;
  esac
}
max_len_of() {
  case "$1" in
    driver) echo 4096 ;;
    scene) echo 70000 ;;
    store) echo 16384 ;;
  esac
}

status=0
for t in "${targets[@]}"; do
  bin=build-fuzz/fuzz/fuzz_$t
  seeds=$(seeds_of "$t")
  mkdir -p "build-fuzz/corpus/$t" "build-fuzz/artifacts/$t" "fuzz/regressions/$t"
  log=build-fuzz/fuzz_$t.log
  replay=()
  while IFS= read -r -d '' f; do replay+=("$f"); done < \
    <(find "fuzz/regressions/$t" "$seeds" -maxdepth 1 -type f ! -name '.*' -print0 | sort -z)
  echo "== fuzz_$t: ${#replay[@]} regression cases and seeds, then ${seconds} s"
  if [ ${#replay[@]} -gt 0 ] && ! "$bin" -timeout=120 "${replay[@]}" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz_$t: a regression case or seed fails (full output in $log)"
    status=1
    continue
  fi
  if ! "$bin" -max_total_time="$seconds" -max_len="$(max_len_of "$t")" -timeout=120 \
      -artifact_prefix="build-fuzz/artifacts/$t/" -print_final_stats=1 \
      "build-fuzz/corpus/$t" "$seeds" "fuzz/regressions/$t" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz_$t found a failure: its input is in build-fuzz/artifacts/$t/; copy it into"
    echo "fuzz/regressions/$t/ and fix the fault (full output in $log)"
    status=1
    continue
  fi
  grep -E '^stat::number_of_executed_units' "$log" | sed "s/^/  fuzz_$t /" || true
done
exit $status
