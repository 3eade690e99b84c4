# Two commands: `make run` and `make test`. Both install what is missing,
# configure and build first.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
# Optimised without debug info: the test build links many large programs, and
# debug sections make those links (and the disk they take) several times larger.
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG"

# The sanitizer tree: its own folder, Debug with light optimisation so the
# suite runs in reasonable time; the benches are left out.
ASAN_DIR ?= build-asan
ASAN_FLAGS ?= -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" "-DCMAKE_C_FLAGS_DEBUG=-O1 -g1" \
  -DCOINWREN_SANITIZE=ON -DCOINWREN_BUILD_BENCH=OFF
# Leak checking stays off: Qt keeps process-lifetime allocations it never frees.
ASAN_RUN_ENV = ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:detect_stack_use_after_return=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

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
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 600

bench: build
	@for b in $(BUILD_DIR)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

$(ASAN_DIR)/build.ninja:
	cmake -S . -B $(ASAN_DIR) -G Ninja $(ASAN_FLAGS)

test-asan: deps $(ASAN_DIR)/build.ninja
	$(ASAN_RUN_ENV) cmake --build $(ASAN_DIR) -j $(JOBS)
	cd $(ASAN_DIR) && $(ASAN_RUN_ENV) QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 900

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR)
