# Entry points: `make test` and `make run` (see README.md). `make fuzz` runs the fuzz targets.
BUILD_DIR   ?= build/default
ASAN_DIR    ?= build/asan
FUZZ_DIR    ?= build/fuzz
JOBS        ?= $(shell nproc)
FUZZ_SECONDS ?= 30
# Evaluated when used, so a Ninja installed by the deps step is picked up on a fresh machine.
GENERATOR    = $(shell command -v ninja >/dev/null 2>&1 && echo Ninja || echo "Unix Makefiles")

RELEASE_DIR ?= build/release
TSAN_DIR    ?= build/tsan
TSAN_JUCE_DIR ?= build/tsan-juce
BENCHMARK_REPETITIONS ?= 5

# ccache keys on paths relative to the checkout and ignores the build folder's name, so a second
# clone of the same commit (another worktree, a fresh CI checkout) compiles from the cache. The
# sloppiness lets the precompiled headers' own compiles and the sources that use them hit too:
# a freshly made .gch is newer than ccache would otherwise trust.
CCACHE_BASEDIR    ?= $(CURDIR)
CCACHE_NOHASHDIR  ?= 1
CCACHE_SLOPPINESS ?= pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_BASEDIR CCACHE_NOHASHDIR CCACHE_SLOPPINESS

.PHONY: test run fuzz benchmarks deps test-peers configure build asan asan-benchmark tsan clean

deps:
	@scripts/install-deps.sh

test-peers:
	@scripts/install-test-peers.sh

# The default build is the uninstrumented program that `make run` starts, and where a developer
# builds one test quickly; `make test` does not build it. Line tables, not full debug
# information: -O1 compiles about twice as fast as -O2 -g. Benchmarks get their own optimised
# build (make benchmarks).
# Both configure again when this file changes, so that an existing build folder takes new flags.
$(BUILD_DIR)/CMakeCache.txt: Makefile | deps
	cmake -S . -B $(BUILD_DIR) -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
	    -DKC_JUCE_FREE_TESTS=OFF
	@touch $@

# Every test is built here, once: the project's own code, JUCE-based or not, the tests and the
# application the launch test starts, under AddressSanitizer and UndefinedBehaviorSanitizer at
# -O1 (every check stays, and the instrumented tests run faster than at -O0). The JUCE modules
# are compiled without them (cmake/KcJuce.cmake). The code without JUCE keeps its assertions;
# JUCE-based code gets NDEBUG from JUCE's own configuration outside Debug, as it ships.
$(ASAN_DIR)/CMakeCache.txt: Makefile | deps
	cmake -S . -B $(ASAN_DIR) -G "$(GENERATOR)" \
	    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" \
	    -DKC_SANITIZE=ON -DKC_WITH_JUCE=ON -DKC_BENCHMARKS=ON -DKC_JUCE_FREE_TESTS=ON
	@touch $@

configure: deps $(BUILD_DIR)/CMakeCache.txt

build: configure
	cmake --build $(BUILD_DIR) --parallel $(JOBS)

asan: deps $(ASAN_DIR)/CMakeCache.txt
	cmake --build $(ASAN_DIR) --parallel $(JOBS)

# Stack-use-after-return is checked too: a callback that returns a proxy into its own argument (a
# bitset's reference) reads a dead frame in some builds and a plausible value in others.
test: asan test-peers
	cd $(ASAN_DIR) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:halt_on_error=1:detect_stack_use_after_return=1 \
	    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	    ctest --output-on-failure --parallel $(JOBS) --timeout 900

# One benchmark under the sanitizers, for memory faults that the optimised build hides (a
# benchmark's own servers and threads included); its limits are set for the release build, so
# only the sanitizers' reports count here. The benchmarks are configured in the sanitizer build
# but built only by this target: make asan-benchmark BENCHMARK=oca_benchmarks ARGS=--benchmark_filter=…
BENCHMARK ?= oca_benchmarks
asan-benchmark: deps $(ASAN_DIR)/CMakeCache.txt
	cmake --build $(ASAN_DIR) --parallel $(JOBS) --target $(BENCHMARK)
	cd $(ASAN_DIR) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:halt_on_error=1:detect_stack_use_after_return=1 \
	    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 LSAN_OPTIONS=suppressions=$(CURDIR)/cmake/lsan-suppressions.txt \
	    $(CURDIR)/cmake/with-display.sh benchmarks/$(BENCHMARK) --benchmark_repetitions=$(BENCHMARK_REPETITIONS) $(ARGS)

# The libraries without JUCE and their tests under ThreadSanitizer, at -O1 with full debug
# information so that every report names file and line. Not part of `make test`: run it before
# closing any change that touches threads. The suppressions are added to the caller's TSAN_OPTIONS.
$(TSAN_DIR)/CMakeCache.txt: Makefile | deps
	cmake -S . -B $(TSAN_DIR) -G "$(GENERATOR)" -DKC_TSAN=ON -DKC_WITH_JUCE=OFF -DKC_BENCHMARKS=OFF \
	    -DKC_JUCE_FREE_TESTS=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g"
	@touch $@

# The threaded JUCE-based code, the remote-control server, runs its tests there too, from a
# JUCE build of its own that compiles only what those tests link.
TSAN_JUCE_TESTS := remote_server_tests
# The application's MIDI input: its tests in the application's test binary, run alone.
TSAN_JUCE_TARGETS := $(TSAN_JUCE_TESTS) app_shell_tests
TSAN_JUCE_RUNS := $(TSAN_JUCE_TESTS) app_shell_midi_tests

$(TSAN_JUCE_DIR)/CMakeCache.txt: Makefile | deps
	cmake -S . -B $(TSAN_JUCE_DIR) -G "$(GENERATOR)" -DKC_TSAN=ON -DKC_WITH_JUCE=ON -DKC_JUCE_FREE_TESTS=OFF \
	    -DKC_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g"
	@touch $@

tsan: deps test-peers $(TSAN_DIR)/CMakeCache.txt $(TSAN_JUCE_DIR)/CMakeCache.txt
	cmake --build $(TSAN_DIR) --parallel $(JOBS)
	cd $(TSAN_DIR) && ctest --output-on-failure --parallel $(JOBS) --timeout 1800
	cmake --build $(TSAN_JUCE_DIR) --parallel $(JOBS) --target $(TSAN_JUCE_TARGETS)
	cd $(TSAN_JUCE_DIR) && ctest --output-on-failure --parallel $(JOBS) --timeout 1800 \
	    -R "^($(shell echo $(TSAN_JUCE_RUNS) | tr ' ' '|'))$$"

# Builds only the application and starts it with a simulated device; ARGS="…" adds arguments.
# Without a display it runs under Xvfb, saves a screenshot and ends the application.
run: configure
	cmake --build $(BUILD_DIR) --parallel $(JOBS) --target korvalund_control
	@scripts/run-app.sh $(BUILD_DIR) $(ARGS)

# JUCE is on so that the JUCE-based parsers are fuzzed too; only the fuzzers are built.
fuzz: deps
	@test -f $(FUZZ_DIR)/CMakeCache.txt || CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G "$(GENERATOR)" \
	    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKC_FUZZ=ON -DKC_BENCHMARKS=OFF -DKC_TESTS=OFF
	cmake -S . -B $(FUZZ_DIR) -DKC_WITH_JUCE=ON >/dev/null
	cmake --build $(FUZZ_DIR) --parallel $(JOBS) --target fuzzers
	scripts/run-fuzzers.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

benchmarks: deps test-peers
	@test -f $(RELEASE_DIR)/CMakeCache.txt || cmake -S . -B $(RELEASE_DIR) -G "$(GENERATOR)" \
	    -DCMAKE_BUILD_TYPE=Release
	cmake --build $(RELEASE_DIR) --parallel $(JOBS) --target benchmarks
	scripts/run-benchmarks.sh $(RELEASE_DIR) $(BENCHMARK_REPETITIONS)

clean:
	rm -rf build
