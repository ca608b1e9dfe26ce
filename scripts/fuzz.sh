#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in build/fuzz, then runs every target for the
# given number of seconds (default 600), all at once. The seeds under
# tests/fuzz/corpus/<target>/ are read, never written: new inputs go to
# build/fuzz/corpus/<target>/, findings to build/fuzz/findings/<target>/.
# Exits non-zero when any target reports a finding.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
targets=(aut prg region cli)
build=build/fuzz

cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUARN_FUZZ=ON -DQUARN_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/%/_fuzz}"

# Inputs stay small: the aim is the readers, not the solver's own recursion
# on huge terms.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t" "$build/findings/$t"
  "$build/${t}_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=30 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$build/findings/$t/" \
    "$build/corpus/$t" "tests/fuzz/corpus/$t" >"$build/$t.log" 2>&1 &
  pids+=($!)
done
status=0
passed=0 failed=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    echo "fuzz $t: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$build/$t.log" | grep -o '[0-9]*$') runs, no finding"
    passed=$((passed + 1))
  else
    echo "fuzz $t: FINDING (see $build/$t.log and $build/findings/$t/)"
    tail -n 40 "$build/$t.log"
    status=1
    failed=$((failed + 1))
  fi
done
echo "fuzz: $passed passed, $failed failed"
exit $status
