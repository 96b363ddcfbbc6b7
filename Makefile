# Two entry points: `make test` and `make run`. Everything else is set up on the way.
BUILD ?= build
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: all setup configure build test run bench clean

all: build

setup:
	@scripts/setup

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja -Wno-dev > .configure.log 2>&1 || (cat .configure.log; exit 1)

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure

run: build
	@scripts/run $(ARGS)

bench: configure
	@cmake --build $(BUILD) -j $(JOBS) --target benchmarks

clean:
	rm -rf $(BUILD) .configure.log
