#!/usr/bin/env bash
# Measures what a two-core continuous-integration machine pays for `make test`: a clean build
# of both configurations without ccache, then the tests. Builds in its own folders under
# build/, so an existing build is left alone.
#   scripts/measure-build.sh [cores]        (default cores: 0,1)
set -euo pipefail
cores=${1:-0,1}
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(awk -F, '{ n = 0; for (i = 1; i <= NF; ++i) { if (split($i, r, "-") == 2) n += r[2] - r[1] + 1; else ++n } print n }' <<<"$cores")
dirs=(BUILD_DIR=build/measure/default ASAN_DIR=build/measure/asan)
rm -rf build/measure build/measure.log && mkdir -p build
export CCACHE_DISABLE=1

now() { date +%s.%N; }
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.0f", b - a }'; }

scripts/install-deps.sh
start=$(now)
taskset -c "$cores" make --no-print-directory build asan JOBS="$jobs" "${dirs[@]}" >build/measure.log 2>&1 ||
    { tail -50 build/measure.log; echo "build failed (log: build/measure.log)"; exit 1; }
built=$(now)
taskset -c "$cores" make --no-print-directory test JOBS="$jobs" "${dirs[@]}" >>build/measure.log 2>&1 ||
    { tail -50 build/measure.log; echo "tests failed (log: build/measure.log)"; exit 1; }
tested=$(now)

echo "cores:       $cores ($jobs jobs, ccache off)"
echo "build:       $(seconds "$start" "$built") s"
echo "tests:       $(seconds "$built" "$tested") s"
echo "total:       $(seconds "$start" "$tested") s"
grep -E 'tests passed' build/measure.log | sed 's/^/ctest:       /'
