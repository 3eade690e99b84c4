#!/bin/bash
# Runs every fuzz target of a fuzz build for a bounded time on its corpus:
# the committed seeds (fuzz/seeds/<target>), seeds written by the real
# writers, and the kept crashers (tests/data/broken/<target>-*). Prints the
# executions and new crashers per target; exits 1 when any target crashed.
#
#   scripts/run-fuzz.sh BUILD_DIR [SECONDS] [PARALLEL]
set -u
build=${1:?build dir}
secs=${2:-60}
parallel=${3:-2}
src=$(cd "$(dirname "$0")/.." && pwd)
corpus=$build/fuzz-corpus
crashers=$build/fuzz-crashers
logs=$build/fuzz-logs
mkdir -p "$corpus" "$crashers" "$logs"
"$build/fuzz/fuzz_seed_writer" "$build/fuzz-seeds" || { echo "seed writer failed" >&2; exit 1; }

targets=()
for exe in "$build"/fuzz/fuzz_*; do
  name=${exe##*/fuzz_}
  [ "$name" = seed_writer ] && continue
  [ -x "$exe" ] || continue
  targets+=("$name")
  mkdir -p "$corpus/$name"
  for seeds in "$src/fuzz/seeds/$name" "$build/fuzz-seeds/$name"; do
    [ -d "$seeds" ] && cp -n "$seeds"/* "$corpus/$name/" 2>/dev/null
  done
  for kept in "$src"/tests/data/broken/"$name"-*; do
    [ -f "$kept" ] && cp -n "$kept" "$corpus/$name/"
  done
done

run_one() {
  local name=$1
  rm -f "$crashers/$name"-*
  ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 QT_QPA_PLATFORM=offscreen \
    "$build/fuzz/fuzz_$name" "$corpus/$name" -max_total_time="$secs" -print_final_stats=1 -timeout=20 \
    -rss_limit_mb=3072 -artifact_prefix="$crashers/$name-" >"$logs/$name.log" 2>&1
}
running=0
for name in "${targets[@]}"; do
  run_one "$name" &
  running=$((running + 1))
  if [ $running -ge "$parallel" ]; then wait -n; running=$((running - 1)); fi
done
wait

status=0
printf '%-18s %12s %9s %8s\n' target executions corpus crashers
for name in "${targets[@]}"; do
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$logs/$name.log" | tail -1)
  found=$(find "$crashers" -name "$name-*" | wc -l)
  printf '%-18s %12s %9s %8s\n' "$name" "${execs:-?}" "$(ls "$corpus/$name" | wc -l)" "$found"
  [ "$found" -gt 0 ] && status=1
done
[ $status -ne 0 ] && echo "crashers in $crashers (logs in $logs)"
exit $status
