#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for a bounded time, seeded from its saved corpus.
# A fault (a sanitizer report, undefined behaviour included, a crash, a leak or an input that runs
# past the time-out) fails the target; every target still runs, so one finding never hides
# another, and the run fails at the end with the list of targets that found something. libFuzzer
# keeps each input that caused a fault under the build folder.
set -uo pipefail
build=$1 seconds=${2:-30}
# libFuzzer's own default caps inputs at 4,096 bytes, too short for input nested deep enough to
# overflow a recursive reader, or for a few hundred pipelined requests.
max_len=${FUZZ_MAX_LEN:-65536}
# libFuzzer's own time-out per input is 20 minutes, longer than a target runs here: a reader that
# never returns would just stop the search, unreported. Far beyond any input's honest time, so
# that a hang is a finding whose input is kept, as a crash is.
per_input_timeout=${FUZZ_TIMEOUT:-10}
# The build already makes every undefined-behaviour report fatal; these keep it so for a build
# configured before that, and give the report a stack.
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:abort_on_error=1:print_stacktrace=1}
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1}
[[ -f $build/fuzzers.list ]] || { echo "no fuzzer list in $build" >&2; exit 1; }
failed=()
while IFS= read -r line; do
    name=${line%%;*} corpus=${line#*;}
    bin="$build/fuzzers/$name"
    if [[ ! -x $bin ]]; then
        echo "== missing fuzzer $name" >&2
        failed+=("$name (not built)")
        continue
    fi
    work=$(mktemp -d)
    echo "== fuzzing $name for ${seconds}s"
    status=0
    "$bin" -max_total_time="$seconds" -max_len="$max_len" -timeout="$per_input_timeout" -print_final_stats=1 -artifact_prefix="$build/$name-" "$work" "$corpus" </dev/null || status=$?
    rm -rf "$work"
    if ((status != 0)); then
        echo "== $name failed (exit $status); the input that caused it is kept as $build/$name-*" >&2
        failed+=("$name")
    fi
done < "$build/fuzzers.list"
if ((${#failed[@]} > 0)); then
    echo "== ${#failed[@]} fuzz target(s) found faults:" >&2
    printf '   %s\n' "${failed[@]}" >&2
    exit 1
fi
echo "== every fuzz target ran clean"
