#!/usr/bin/env bash
# Checks how the benchmark run judges its results: a figure with a budget (a ceiling) or a floor
# passes when the median of its repetitions holds it, even with one repetition past it, and fails
# the run when the median is past; a repetition that reported an error, or results that cannot be
# read, fail it too. A stand-in build: one fake benchmark program that writes the results it is
# given.
set -uo pipefail
scripts=$(cd "$(dirname "$0")/.." && pwd)
project=$(mktemp -d)
trap 'rm -rf "$project"' EXIT
mkdir -p "$project/scripts" "$project/cmake" "$project/build/benchmarks"
cp "$scripts/run-benchmarks.sh" "$project/scripts/"
printf '#!/bin/sh\nexec "$@"\n' >"$project/cmake/with-display.sh"
chmod +x "$project/cmake/with-display.sh"
fail() { echo "FAIL: $*" >&2; exit 1; }

# One repetition's record of the metering figure and, when given, of a rate with a floor of 25;
# "error" for one that reported an error.
repetition() { # index added [rate]
    if [[ $2 == error ]]; then
        printf '{"name":"meter/iterations:1","run_name":"meter/iterations:1","run_type":"iteration",'
        printf '"repetition_index":%s,"error_occurred":true,"error_message":"the device is not shown"}' "$1"
    else
        printf '{"name":"meter/iterations:1","run_name":"meter/iterations:1","run_type":"iteration",'
        printf '"repetition_index":%s,"addedPercentOfOneCore":%s,"addedPercentOfOneCoreBudget":2' "$1" "$2"
        [[ -z ${3:-} ]] || printf ',"changesPerSecond":%s,"changesPerSecondFloor":25' "$3"
        printf '}'
    fi
}

benchmark() { # results the fake program writes, as they stand
    printf '%s' "$1" >"$project/results"
    cat >"$project/build/benchmarks/fake_benchmarks" <<EOF
#!/bin/sh
for argument; do case \$argument in --benchmark_out=*) cp "$project/results" "\${argument#*=}";; esac; done
EOF
    chmod +x "$project/build/benchmarks/fake_benchmarks"
}

results() { # added per repetition..., or rate per repetition... after "rates"
    local records=() index=0 rates=
    [[ $1 == rates ]] && rates=1 && shift
    for value; do
        if [[ -n $rates ]]; then
            records+=("$(repetition $index 1.0 "$value")")
        else
            records+=("$(repetition $index "$value")")
        fi
        index=$((index + 1))
    done
    local IFS=,
    printf '{"benchmarks":[%s,{"name":"other","run_name":"other","run_type":"iteration","x":1}]}' "${records[*]}"
}

# expected status, what the output must show (empty: nothing but the heading), the results
cases=(
    "0||$(results 1.2 3.4 1.3 1.1 1.5)"
    "1|meter/iterations:1: addedPercentOfOneCore is 2.2 in the median of 5 repetitions, more than 2|$(results 2.2 1.9 2.4 1.8 2.6)"
    "1|meter/iterations:1: addedPercentOfOneCore is 2.5 in the median of 2 repetitions, more than 2|$(results 2.5 1.0)"
    "0||$(results rates 30 12 29 31 28)"
    "1|meter/iterations:1: changesPerSecond is 24 in the median of 5 repetitions, less than 25|$(results rates 24 26 9 30 20)"
    "1|meter/iterations:1: changesPerSecond is 10 in the median of 2 repetitions, less than 25|$(results rates 30 10)"
    "1|the device is not shown|$(results 1.2 error 1.3)"
    "1|fake_benchmarks: its results could not be read|not json"
)
for case in "${cases[@]}"; do
    IFS='|' read -r expected shown json <<<"$case"
    benchmark "$json"
    output=$("$project/scripts/run-benchmarks.sh" "$project/build" 5 2>&1)
    status=$?
    ((status == expected)) || fail "status $status, not $expected, for $json: $output"
    if [[ -n $shown ]]; then
        grep -qF "$shown" <<<"$output" || fail "no '$shown' for $json: $output"
    else
        [[ $output == "== fake_benchmarks" ]] || fail "more than the heading for $json: $output"
    fi
done
# Asked to, the run keeps each program's file of every repetition.
benchmark "$(results 1.2 3.4 1.3 1.1 1.5)"
KC_BENCHMARK_RESULTS="$project/kept" "$project/scripts/run-benchmarks.sh" "$project/build" 5 >/dev/null 2>&1 \
    || fail "the run with its results kept failed"
cmp -s "$project/results" "$project/kept/fake_benchmarks.json" || fail "the results were not kept"
echo "run-benchmarks: ok"
