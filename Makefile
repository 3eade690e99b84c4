# Two commands: `make run` and `make test`. Both install what is missing,
# configure and build first.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
# Optimised without debug info: the test build links many large programs, and
# debug sections make those links (and the disk they take) several times larger.
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG"

# The sanitizer tree: its own folder, built by clang (a second compiler's
# checks, and a faster one) with line tables only and light optimisation so
# the suite runs in reasonable time; the benches are left out.
ASAN_DIR ?= build-asan
ASAN_LD = -fuse-ld=lld
ASAN_FLAGS ?= -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" "-DCMAKE_C_FLAGS_DEBUG=-O1 -g1" \
  -DCOINWREN_SANITIZE=ON -DCOINWREN_BUILD_BENCH=OFF \
  -DCMAKE_EXE_LINKER_FLAGS=$(ASAN_LD) -DCMAKE_SHARED_LINKER_FLAGS=$(ASAN_LD) -DCMAKE_MODULE_LINKER_FLAGS=$(ASAN_LD)
# Leak checking stays off: Qt keeps process-lifetime allocations it never frees.
ASAN_RUN_ENV = ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:detect_stack_use_after_return=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# The tests' temporary folders live in memory where the machine has a writable
# tmpfs: nearly every test opens databases that sync each commit, and on a
# disk those syncs, not the work, made most of the suite's time.
TEST_TMP_ROOT ?= $(shell [ -d /dev/shm ] && [ -w /dev/shm ] && echo /dev/shm || echo /tmp)

# One compiler cache for both trees, shared by every clone on this machine
# (paths inside the clone are hashed relative to it).
export CCACHE_DIR ?= $(HOME)/.cache/coinwren-ccache
export CCACHE_MAXSIZE ?= 40G
export CCACHE_NOHASHDIR ?= 1

.PHONY: all deps configure build run test bench clean test-asan

all: build

deps:
	@bash scripts/install-deps.sh

$(BUILD_DIR)/build.ninja:
	cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS)

configure: deps $(BUILD_DIR)/build.ninja

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@bash scripts/run-app.sh $(BUILD_DIR)/src/coinwren

test: build
	@tmp=$$(mktemp -d "$(TEST_TMP_ROOT)/coinwren-test.XXXXXX") && trap 'rm -rf "$$tmp"' EXIT && \
	  cd $(BUILD_DIR) && TMPDIR=$$tmp QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 600

bench: build
	@for b in $(BUILD_DIR)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

# Every benchmark against its budget (scripts/bench-check.py): reads, first
# paints, stalls (their longest gap and their whole action) and button
# presses by Callgrind's count of their instructions on the window's thread,
# at most 30 % over the count recorded in bench/instruction_budgets.json, so
# they mean the same on a busy or another machine; reads, growth checks and
# hostile workbooks also by their time against the absolute lines (16 ms,
# 1 s), which a fixed-work yardstick timed in the same run scales to this
# machine. BENCH_JOBS processes at a time (the timed runs take one). Prints
# progress with what is left, every figure and the misses. Not part of CI.
# BENCH_ARGS=--callgrind-only checks the counts alone (no timing);
# --no-callgrind judges every figure by its time.
# `make bench-record` records the counts of the tree as it is and judges the
# times as bench-check does, in one run (BENCH_ARGS=--callgrind-only: the
# counts alone).
BENCH_PROGRAMS = $(patsubst bench/%.cpp,%,$(wildcard bench/bench_*.cpp))
BENCH_FILTER ?=
BENCH_ARGS ?=
BENCH_JOBS ?= 4
.PHONY: bench-check bench-record
bench-check: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target $(BENCH_PROGRAMS)
	python3 scripts/bench-check.py $(BUILD_DIR)/bench --jobs $(BENCH_JOBS) $(if $(BENCH_FILTER),--filter '$(BENCH_FILTER)') $(if $(BENCH_JSON),--json '$(BENCH_JSON)') $(BENCH_ARGS)

bench-record: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target $(BENCH_PROGRAMS)
	python3 scripts/bench-check.py $(BUILD_DIR)/bench --jobs $(BENCH_JOBS) --record-budgets $(if $(BENCH_FILTER),--filter '$(BENCH_FILTER)') $(if $(BENCH_JSON),--json '$(BENCH_JSON)') $(BENCH_ARGS)

$(ASAN_DIR)/build.ninja:
	CC=clang CXX=clang++ cmake -S . -B $(ASAN_DIR) -G Ninja $(ASAN_FLAGS)

test-asan: deps $(ASAN_DIR)/build.ninja
	$(ASAN_RUN_ENV) cmake --build $(ASAN_DIR) -j $(JOBS)
	@tmp=$$(mktemp -d "$(TEST_TMP_ROOT)/coinwren-test.XXXXXX") && trap 'rm -rf "$$tmp"' EXIT && \
	  cd $(ASAN_DIR) && TMPDIR=$$tmp $(ASAN_RUN_ENV) QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 900

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR)

# Fuzzing: a clang tree of the core with libFuzzer and AddressSanitizer, one
# bounded run per target on a corpus seeded from the test fixtures.
FUZZ_BUILD_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 2
.PHONY: fuzz fuzz-build crash-test

$(FUZZ_BUILD_DIR)/build.ninja:
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD_DIR) -G Ninja -DCOINWREN_FUZZ=ON -DCMAKE_BUILD_TYPE=Release \
	  "-DCMAKE_CXX_FLAGS_RELEASE=-O1" "-DCMAKE_C_FLAGS_RELEASE=-O1"

fuzz-build: deps $(FUZZ_BUILD_DIR)/build.ninja
	cmake --build $(FUZZ_BUILD_DIR) -j $(FUZZ_JOBS)

fuzz: fuzz-build
	@bash scripts/run-fuzz.sh $(FUZZ_BUILD_DIR) $(FUZZ_SECONDS)

# Crash safety: kills a child doing each risky file operation at random
# moments and checks what the next start finds (CRASH_TRIALS per operation).
CRASH_TRIALS ?= 25
crash-test: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target coinwren_crash_test
	$(BUILD_DIR)/tools/crash_harness/coinwren_crash_test --trials $(CRASH_TRIALS) && $(BUILD_DIR)/tools/crash_harness/coinwren_crash_test --power --trials $(CRASH_TRIALS)
