#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for a bounded time, seeded from its saved corpus.
set -euo pipefail
build=$1 seconds=${2:-30}
root=$(cd "$(dirname "$0")/.." && pwd)
status=0
while IFS= read -r line; do
    name=${line%%;*} corpus=${line#*;}
    bin="$build/fuzzers/$name"
    [[ -x $bin ]] || { echo "missing fuzzer $name"; status=1; continue; }
    work=$(mktemp -d)
    echo "== fuzzing $name for ${seconds}s"
    if ! "$bin" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$build/$name-" "$work" "$corpus"; then
        status=1
    fi
    rm -rf "$work"
done < "$build/fuzzers.list"
exit $status
