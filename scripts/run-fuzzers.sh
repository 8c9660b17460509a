#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for a bounded time, seeded from its saved corpus.
# The first fault (a sanitizer report, undefined behaviour included, a crash, a leak or a time-out)
# stops the run with a failure; libFuzzer keeps the input that caused it under the build folder.
set -euo pipefail
build=$1 seconds=${2:-30}
# The build already makes every undefined-behaviour report fatal; these keep it so for a build
# configured before that, and give the report a stack.
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:abort_on_error=1:print_stacktrace=1}
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1}
status=0
while IFS= read -r line; do
    name=${line%%;*} corpus=${line#*;}
    bin="$build/fuzzers/$name"
    [[ -x $bin ]] || { echo "missing fuzzer $name"; exit 1; }
    work=$(mktemp -d)
    echo "== fuzzing $name for ${seconds}s"
    "$bin" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$build/$name-" "$work" "$corpus" || status=$?
    rm -rf "$work"
    if ((status != 0)); then
        echo "== $name failed; the input that caused it is kept as $build/$name-*" >&2
        exit "$status"
    fi
done < "$build/fuzzers.list"
