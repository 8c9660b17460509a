#!/usr/bin/env bash
# Measures what a two-core continuous-integration machine pays for `make test`: a clean build
# of its one configuration (the sanitizer build) without ccache, then the tests. Builds in its own
# folder under build/, so an existing build is left alone.
#   scripts/measure-build.sh [cores]        (default cores: 0,1)
set -euo pipefail
cores=${1:-0,1}
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(awk -F, '{ n = 0; for (i = 1; i <= NF; ++i) { if (split($i, r, "-") == 2) n += r[2] - r[1] + 1; else ++n } print n }' <<<"$cores")
dirs=(ASAN_DIR=build/measure/asan)
rm -rf build/measure build/measure.log && mkdir -p build
export CCACHE_DISABLE=1

# Wall time is what the machine pays; processor time (user + system of every compiler and test)
# is also printed because it does not depend on what else the machine runs.
TIMEFORMAT='%R %U %S'
run() { { time taskset -c "$cores" make --no-print-directory "$@" JOBS="$jobs" "${dirs[@]}" >>build/measure.log 2>&1; } 2>&1; }
report() { awk -v what="$1" '{ printf "%-7s %6.0f s wall, %6.0f s processor\n", what ":", $1, $2 + $3 }' <<<"$2"; }

scripts/install-deps.sh
build=$(run asan) || { tail -50 build/measure.log; echo "build failed (log: build/measure.log)"; exit 1; }
tests=$(run test) || { tail -50 build/measure.log; echo "tests failed (log: build/measure.log)"; exit 1; }

echo "cores:  $cores ($jobs jobs, ccache off)"
report build "$build"
report tests "$tests"
grep -E 'tests passed' build/measure.log | sed 's/^/ctest:  /'
for dir in build/measure/asan; do
    for exe in $(find "$dir" -type f -perm -u+x -name '*_tests'); do
        cmake/with-display.sh "$exe" --gtest_list_tests | grep -c '^  '
    done | awk -v dir="$dir" '{ n += $1 } END { print "gtest:  " n " test cases built in " dir }'
done
