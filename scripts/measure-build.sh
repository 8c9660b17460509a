#!/usr/bin/env bash
# Measures what a two-core continuous-integration machine pays for `make test`: a clean build
# of its one configuration (the sanitizer build) without ccache, then the tests. Builds in its own
# folder under build/, so an existing build is left alone. The figures are printed whether the
# tests pass or not, with the tests that failed; the exit status is the tests'.
#   scripts/measure-build.sh [cores]        (default cores: 0,1)
set -euo pipefail
cores=${1:-0,1}
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(awk -F, '{ n = 0; for (i = 1; i <= NF; ++i) { if (split($i, r, "-") == 2) n += r[2] - r[1] + 1; else ++n } print n }' <<<"$cores")
dirs=(ASAN_DIR=build/measure/asan)
log=build/measure.log
rm -rf build/measure "$log" && mkdir -p build
export CCACHE_DISABLE=1

# Wall time is what the machine pays; processor time (user + system of every compiler and test)
# is also printed because it does not depend on what else the machine runs.
TIMEFORMAT='%R %U %S'
run() { { time taskset -c "$cores" make --no-print-directory "$@" JOBS="$jobs" "${dirs[@]}" >>"$log" 2>&1; } 2>&1; }
report() { awk -v what="$1" '{ printf "%-7s %6.0f s wall, %6.0f s processor\n", what ":", $1, $2 + $3 }' <<<"$2"; }

scripts/install-deps.sh
build_status=0
build=$(run asan) || build_status=$?
echo "cores:  $cores ($jobs jobs, ccache off)"
report build "$build"
if ((build_status != 0)); then
    tail -50 "$log"
    echo "build failed (log: $log)"
    exit "$build_status"
fi
tests_status=0
tests=$(run test) || tests_status=$?
report tests "$tests"
grep -E 'tests passed' "$log" | sed 's/^/ctest:  /' || true
# ctest lists each failed test on an indented line after this heading.
awk '/^The following tests FAILED:/ { listing = 1; next } listing && /^[[:space:]]/ { sub(/^[[:space:]]+/, ""); print "failed: " $0; next } { listing = 0 }' "$log"
for dir in build/measure/asan; do
    for exe in $(find "$dir" -type f -perm -u+x -name '*_tests'); do
        cmake/with-display.sh "$exe" --gtest_list_tests | grep -c '^  ' || true
    done | awk -v dir="$dir" '{ n += $1 } END { print "gtest:  " n " test cases built in " dir }'
done
((tests_status == 0)) || echo "tests failed (log: $log)"
exit "$tests_status"
