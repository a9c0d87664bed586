# Two entry points: `make run` builds and runs the whole chain on the bundled
# example, `make test` builds and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
EXAMPLE ?= examples/semicircle.dat
RUNDIR ?= $(BUILD)/run

.PHONY: all deps build run test clean fuzz fuzz-coverage bench coverage

all: build

# The Debian packages the build and the tests need (scripts/install-deps.sh
# installs the missing ones, or says what to install).
deps:
	@scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/karvo $(EXAMPLE) --workdir $(RUNDIR)

# The suite runs three times: on the normal build, on a build with the
# address and undefined-behaviour sanitizers, which turn a silent memory fault
# or overflow into a failing test, and on a ThreadSanitizer build, where the
# tests that run analyses and writers on several threads at once fail on any
# data race.
SANITIZE_BUILD ?= $(BUILD)-sanitize
TSAN_BUILD ?= $(BUILD)-tsan

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKARVO_SANITIZE=ON >/dev/null
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKARVO_TSAN=ON >/dev/null
	cmake --build $(TSAN_BUILD) -j $(JOBS)
	cd $(TSAN_BUILD) && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j $(JOBS)

# Line and branch coverage of stability/ by the whole suite, on an
# instrumented build of its own.
COVERAGE_BUILD ?= $(BUILD)-coverage
coverage: deps
	cmake -S . -B $(COVERAGE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKARVO_COVERAGE=ON >/dev/null
	cmake --build $(COVERAGE_BUILD) -j $(JOBS)
	find $(COVERAGE_BUILD) -name '*.gcda' -delete
	cd $(COVERAGE_BUILD) && ctest -j $(JOBS) >/dev/null || echo "coverage: some tests failed (figures below are still those of the run)"
	gcovr --root . --object-directory $(COVERAGE_BUILD) --filter 'stability/' --print-summary
	gcovr --root . --object-directory $(COVERAGE_BUILD) --filter 'stability/' --branches --exclude-throw-branches --exclude-unreachable-branches

# The benchmarks of the searches (when built), then the whole chain on a
# generated 99-case, 199 + 199 voussoir data file with wall time and peak memory.
bench: build
	@for b in $(BUILD)/bench_*; do [ -x "$$b" ] && "$$b" || true; done
	benchmarks/chain.sh

# Each fuzz target runs FUZZ_SECONDS (default 60) from a corpus of the examples.
FUZZ_SECONDS ?= 60
fuzz:
	FUZZ_SECONDS=$(FUZZ_SECONDS) fuzz/run.sh

# Line coverage per folder by the corpora that make fuzz left.
fuzz-coverage:
	fuzz/coverage.sh

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(TSAN_BUILD) $(COVERAGE_BUILD)
