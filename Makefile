# Two entry points: `make test` and `make run`. Everything else is set up on the way.
BUILD ?= build
JOBS ?= $(shell nproc)
# Most tests wait (on a window settling, a stand-in, a child process) more than they compute: on two cores,
# four at once ran the screen tests in 125 s where two took 221 s.
# Capped so a many-core machine does not start more stand-ins and windows at once than its memory likes: on 13
# cores, 24 at once took 120 s and 6.4 GB at most where 16 took 132 s; 32 took 117 s but began to miss taps.
TEST_JOBS ?= $(shell n=$$(( $(JOBS) * 2 )); [ $$n -gt 24 ] && n=24; echo $$n)
ARGS ?=

.PHONY: all setup configure build test run bench clean sanitize

all: build

setup:
	@scripts/setup

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja -Wno-dev > .configure.log 2>&1 || (cat .configure.log; exit 1)

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@ctest --test-dir $(BUILD) -j $(TEST_JOBS) -LE '^whole$$' --output-on-failure || { scripts/test_failures $(BUILD); exit 8; }

run: build
	@scripts/run $(ARGS)

bench: configure
	@cmake --build $(BUILD) -j $(JOBS) --target benchmarks

# The suite under AddressSanitizer and UndefinedBehaviorSanitizer, in its own folder.
SANITIZE_BUILD ?= build-asan
SANITIZE_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=$(CURDIR)/scripts/sanitizers/ubsan.supp \
	LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/sanitizers/lsan.supp:print_suppressions=0
sanitize: setup
	@cmake -S . -B $(SANITIZE_BUILD) -G Ninja -Wno-dev -DVELMORA_SANITIZE=address,undefined > .configure-sanitize.log 2>&1 \
		|| (cat .configure-sanitize.log; exit 1)
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@$(SANITIZE_ENV) ctest --test-dir $(SANITIZE_BUILD) -j $(JOBS) -LE '^(whole|taps)$$' --output-on-failure

clean:
	rm -rf $(BUILD) .configure.log
