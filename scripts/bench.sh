#!/usr/bin/env bash
# Builds quarn and its benchmarks in Release (build/bench-release), runs the
# Google Benchmark suite, then measures whole runs of quarn on generated
# automata with an inductive region, with the solver's checks timed by a
# preloaded library.
#
#   bash scripts/bench.sh [benchmark option ...]
#       e.g. --benchmark_filter=Read to run only the reading benchmarks
#   QUARN_WHOLE_RUN_SIZES="5000 10000 20000"  locations of the whole runs
#       (ten transitions each); empty to skip them
#   QUARN_SKIP_SUITE=1                          skip the benchmark suite
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

dir=build/bench-release
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUARN_BENCHMARKS=ON >/dev/null
cmake --build "$dir" -j "$(nproc)" --target quarn quarn_bench quarn_bench_gen quarn_check_timer

if [ -z "${QUARN_SKIP_SUITE:-}" ]; then
  "$dir/quarn_bench" "$@"
fi

sizes=${QUARN_WHOLE_RUN_SIZES-5000 10000 20000}
[ -n "$sizes" ] || exit 0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo
echo "Whole runs: quarn -region R A > file, A with N locations of ten transitions each"
printf '%8s %8s %9s %9s %9s %9s %14s %14s\n' locations queries whole_s check_s scope_s other_s \
  outside_check other_share
for n in $sizes; do
  "$dir/quarn_bench_gen" aut "$n" 10 >"$work/a.aut"
  "$dir/quarn_bench_gen" inductive "$n" >"$work/a.reg"
  LD_PRELOAD="$PWD/$dir/libquarn_check_timer.so" \
    "$dir/quarn" -region "$work/a.reg" "$work/a.aut" >"$work/out" 2>"$work/err"
  if ! grep -q '^Invariant verification: success$' "$work/out"; then
    echo "the run on $n locations did not end in success" >&2
    exit 1
  fi
  # check-timer: checks C check_s S push_s S pop_s S assert_s S whole_s S
  awk -v n="$n" '/^check-timer:/ {
      check = $5; scope = $7 + $9 + $11; whole = $13; other = whole - check - scope
      printf "%8d %8d %9.2f %9.2f %9.2f %9.2f %13.1f%% %13.1f%%\n", n, $3, whole, check, scope,
        other, 100 * (whole - check) / whole, 100 * other / whole
    }' "$work/err"
done
echo "scope_s: time in the solver's push, assert and pop around each check;"
echo "other_s: everything else (reading, listing, region, formulas, start and exit);"
echo "outside_check: (whole_s - check_s) / whole_s; other_share: other_s / whole_s."
