# Two entry points: `make run` builds and runs the whole chain on the bundled
# example, `make test` builds and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
EXAMPLE ?= examples/semicircle.dat
RUNDIR ?= $(BUILD)/run

.PHONY: all deps build run test clean fuzz bench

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

# The suite runs twice: on the normal build, then on a build with the address
# and undefined-behaviour sanitizers, which turn a silent memory fault or
# overflow into a failing test.
SANITIZE_BUILD ?= $(BUILD)-sanitize

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKARVO_SANITIZE=ON >/dev/null
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)

# The benchmarks of the searches (when built), then the whole chain on a
# generated 99-case, 199 + 199 voussoir data file with wall time and peak memory.
bench: build
	@for b in $(BUILD)/bench_*; do [ -x "$$b" ] && "$$b" || true; done
	benchmarks/chain.sh

# Each fuzz target runs FUZZ_SECONDS (default 60) from a corpus of the examples.
FUZZ_SECONDS ?= 60
fuzz:
	FUZZ_SECONDS=$(FUZZ_SECONDS) fuzz/run.sh

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
