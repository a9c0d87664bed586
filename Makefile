# Two entry points: `make run` builds and runs the whole chain on the bundled
# example, `make test` builds and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
EXAMPLE ?= examples/semicircle.dat
RUNDIR ?= $(BUILD)/run

.PHONY: all build run test clean

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

run: build
	mkdir -p $(RUNDIR)
	cd $(RUNDIR) && rm -f *.TMP && \
	  $(CURDIR)/$(BUILD)/archgeo $(CURDIR)/$(EXAMPLE) && \
	  $(CURDIR)/$(BUILD)/archstab && \
	  $(CURDIR)/$(BUILD)/archres
	@echo "Listing: $(RUNDIR)/0.TMP  Recap: $(RUNDIR)/7.TMP"

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD)
