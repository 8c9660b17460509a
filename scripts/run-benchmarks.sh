#!/usr/bin/env bash
# Runs every benchmark of an optimised build several times and reports mean, median, standard
# deviation and coefficient of variation of each, so that one noisy run does not decide. A
# benchmark that reports an error (a check inside it failed) fails the run. With KC_BENCHMARK_RESULTS
# naming a folder, each program's file of every run is kept there as <program>.json, for the single
# repetitions the console does not show.
set -euo pipefail
build=$1 repetitions=${2:-5}
# Some measure windows: without a display they get a private one.
root=$(cd "$(dirname "$0")/.." && pwd)
status=0
for bin in "$build"/benchmarks/*; do
    [[ -x $bin ]] || continue
    echo "== $(basename "$bin")"
    # The console shows the aggregates only. The file keeps every run, and with it a failed
    # repetition of an instance that the library still aggregated from the passes before it.
    runs=$(mktemp)
    "$root/cmake/with-display.sh" "$bin" --benchmark_repetitions="$repetitions" --benchmark_display_aggregates_only=true \
        --benchmark_enable_random_interleaving=true --benchmark_out="$runs" --benchmark_out_format=json || status=1
    failed=$(jq -r '.benchmarks[]? | select(.error_occurred == true) | "\(.name): \(.error_message)"' \
        "$runs" 2>/dev/null || true)
    # A counter named <figure>Budget is the most <figure> may be in the median of the repetitions,
    # one named <figure>Floor the least (of an even number, the middle one nearer the limit): a
    # figure that one busy moment of the machine can push past its limit is judged where one
    # disturbed repetition does not decide.
    if ! over=$(jq -r '
        [.benchmarks[]? | select(.run_type == "iteration" and (.error_occurred // false | not))]
        | group_by(.run_name)[] as $runs
        | $runs[0] | keys_unsorted[] | select(endswith("Budget") or endswith("Floor")) as $limit
        | ($limit | endswith("Floor")) as $floor
        | ($limit | if $floor then rtrimstr("Floor") else rtrimstr("Budget") end) as $figure
        | ([$runs[][$figure] | select(. != null)] | sort) as $values
        | $values[if $floor then ($values | length - 1) / 2 else $values | length / 2 end | floor] as $median
        | select($median == null
            or (if $floor then $median < $runs[0][$limit] else $median > $runs[0][$limit] end))
        | "\($runs[0].run_name): \($figure) is \($median // "missing" | if type == "number" then . * 100 | round / 100 else . end) in the median of \($values | length) repetitions, \(if $floor then "less" else "more" end) than \($runs[0][$limit])"' \
        "$runs"); then
        over="$(basename "$bin"): its results could not be read"
    fi
    failed=$(printf '%s\n%s' "$failed" "$over" | sed '/^$/d')
    if [[ -n $failed ]]; then
        printf '%s\n' "$failed" >&2
        echo "== $(basename "$bin") reported an error" >&2
        status=1
    fi
    if [[ -n ${KC_BENCHMARK_RESULTS:-} ]]; then
        mkdir -p "$KC_BENCHMARK_RESULTS"
        mv "$runs" "$KC_BENCHMARK_RESULTS/$(basename "$bin").json"
    fi
    rm -f "$runs"
done
exit $status
