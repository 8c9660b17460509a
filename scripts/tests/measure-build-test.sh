#!/usr/bin/env bash
# Checks that the build measurement prints its figures and names the failed tests when tests
# fail, exits with the tests' status, and passes a clean run. A stand-in project: its Makefile
# builds one fake test executable and prints what ctest prints.
set -uo pipefail
scripts=$(cd "$(dirname "$0")/.." && pwd)
project=$(mktemp -d)
trap 'rm -rf "$project"' EXIT
mkdir -p "$project/scripts" "$project/cmake"
cp "$scripts/measure-build.sh" "$project/scripts/"
printf '#!/bin/sh\n' >"$project/scripts/install-deps.sh"
printf '#!/bin/sh\nexec "$@"\n' >"$project/cmake/with-display.sh"
chmod +x "$project/scripts/install-deps.sh" "$project/cmake/with-display.sh"
fail() { echo "FAIL: $*" >&2; exit 1; }

project() { # build-status test-status
    cat >"$project/Makefile" <<MAKE
asan:
	mkdir -p \$(ASAN_DIR)
	printf '#!/bin/sh\necho "Suite."\necho "  first"\necho "  second"\n' >\$(ASAN_DIR)/fake_tests
	chmod +x \$(ASAN_DIR)/fake_tests
	exit $1
test:
MAKE
    if (($2 == 0)); then
        printf '\t@echo "100%% tests passed, 0 tests failed out of 3"\n' >>"$project/Makefile"
    else
        cat >>"$project/Makefile" <<MAKE
	@echo "33% tests passed, 2 tests failed out of 3"
	@printf 'The following tests FAILED:\n\t  2 - model_tests (Failed)\n\t  3 - ui_tests (SEGFAULT)\nErrors while running CTest\n'
	exit $2
MAKE
    fi
}
measure() { output=$("$project/scripts/measure-build.sh" 0 2>&1); status=$?; }

project 0 1
measure
((status != 0)) || fail "a run with failed tests passed: $output"
for line in '^build: .* s processor$' '^tests: .* s processor$' '^ctest:  33% tests passed' \
    '^failed: 2 - model_tests \(Failed\)$' '^failed: 3 - ui_tests \(SEGFAULT\)$' '^gtest:  2 test cases'; do
    grep -Eq "$line" <<<"$output" || fail "no line like '$line' after failed tests: $output"
done

project 0 0
measure
((status == 0)) || fail "a clean run failed ($status): $output"
grep -Eq '^tests: .* s processor$' <<<"$output" || fail "a clean run prints no test time: $output"
grep -q '^failed:' <<<"$output" && fail "a clean run names failed tests: $output"

project 1 0
measure
((status != 0)) || fail "a failed build passed: $output"
grep -Eq '^build: .* s processor$' <<<"$output" || fail "a failed build prints no build time: $output"
grep -q '^tests:' <<<"$output" && fail "tests ran after a failed build: $output"
echo "measure-build: ok"
