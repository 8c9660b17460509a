#!/usr/bin/env bash
# Runs every benchmark of an optimised build several times and reports mean, median, standard
# deviation and coefficient of variation of each, so that one noisy run does not decide. A
# benchmark that reports an error (a check inside it failed) fails the run.
set -euo pipefail
build=$1 repetitions=${2:-5}
# Some measure windows: without a display they get a private one.
root=$(cd "$(dirname "$0")/.." && pwd)
status=0
for bin in "$build"/benchmarks/*; do
    [[ -x $bin ]] || continue
    echo "== $(basename "$bin")"
    out=$(mktemp)
    "$root/cmake/with-display.sh" "$bin" --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
        --benchmark_enable_random_interleaving=true | tee "$out" || status=1
    if grep -q 'ERROR OCCURRED' "$out"; then
        echo "== $(basename "$bin") reported an error" >&2
        status=1
    fi
    rm -f "$out"
done
exit $status
