#!/usr/bin/env bash
# Checks that the fuzz runner runs every target even after one finds a fault, names each target
# that found something, and fails; that a clean run passes; and that every target gets a time-out
# per input, so that a hang is a finding. Stand-in fuzzers are scripts.
set -uo pipefail
runner=$(cd "$(dirname "$0")/.." && pwd)/run-fuzzers.sh
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT
mkdir -p "$build/fuzzers"
fuzzer() { # name exit-status
    printf '#!/bin/sh\ntouch "%s/ran-%s"\nexit %s\n' "$build" "$1" "$2" >"$build/fuzzers/$1"
    chmod +x "$build/fuzzers/$1"
    echo "$1;$build" >>"$build/fuzzers.list"
}
fail() { echo "FAIL: $*" >&2; exit 1; }

fuzzer first 1
fuzzer second 0
fuzzer third 77
output=$("$runner" "$build" 1 2>&1) && fail "a run with findings passed"
for name in first second third; do
    [[ -f $build/ran-$name ]] || fail "$name never ran after an earlier target failed"
done
grep -q '^   first$' <<<"$output" || fail "the report does not name first: $output"
grep -q '^   third$' <<<"$output" || fail "the report does not name third: $output"
grep -q '^   second$' <<<"$output" && fail "the report names the clean target: $output"

: >"$build/fuzzers.list"
rm -f "$build"/ran-*
fuzzer second 0
"$runner" "$build" 1 >/dev/null 2>&1 || fail "a clean run failed"
[[ -f $build/ran-second ]] || fail "the clean target never ran"
# libFuzzer's own time-out per input is 20 minutes, which no run here reaches.
: >"$build/fuzzers.list"
printf '#!/bin/sh\necho "$@" >"%s/arguments"\n' "$build" >"$build/fuzzers/recorder"
chmod +x "$build/fuzzers/recorder"
echo "recorder;$build" >>"$build/fuzzers.list"
"$runner" "$build" 1 >/dev/null 2>&1 || fail "the recording target's run failed"
grep -Eq -- '(^| )-timeout=[1-9][0-9]?( |$)' "$build/arguments" ||
    fail "no time-out per input under 100 s: $(cat "$build/arguments")"
echo "run-fuzzers: ok"
