# Quorvia's entry points. `make run` and `make test` install what is missing, configure and build first.
#   make run            build and start Quorvia in a window (falls back to offscreen with a message)
#   make test           build and run every test (unit, integration, render)
#   make test CXX=clang++   the same with Clang
#   make bench          build optimised and print the benchmark figures with the budget summary
#   make catalogue      rebuild assets/StreamingAssets/csv.byte from its public sources
#   make test-sanitize  build with Clang, AddressSanitizer and UndefinedBehaviorSanitizer and run every test
#                       (SANITIZE_LABELS='unit|integration' runs only those labels)
#   make fuzz           build the libFuzzer targets (Clang, ASan + UBSan) and run each FUZZ_SECONDS (60)
#   make web            build the browser page into a static site folder (build/web/site)
#   make run-web        build it and serve it on 127.0.0.1 (PORT=8765 by default)
CXX ?= g++
ifeq ($(origin CXX),default)
CXX := g++
endif
COMPILER := $(notdir $(firstword $(CXX)))
BUILD_DIR ?= build/$(COMPILER)
BENCH_DIR ?= build/$(COMPILER)-release
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
# One Clang build with ASan + UBSan and the fuzzer's coverage serves both the sanitized tests and the
# fuzz targets, so CI compiles it once.
SANITIZE_DIR ?= build/clang-sanitize
SANITIZE_LABELS ?=
FUZZ_SECONDS ?= 60
CLANG_FLAGS := -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQUORVIA_BENCH=OFF -DQUORVIA_FUZZ=ON

WEB_BUILD_DIR ?= build/web

.PHONY: all deps configure build run test test-web web run-web test-sanitize fuzz bench catalogue clean format

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=$(CXX) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@bash scripts/run-app.sh $(BUILD_DIR)

test: build web
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 600
	@bash scripts/test-web.sh $(WEB_BUILD_DIR)/site

# The browser tests alone, against the site `make web` built.
test-web: web
	@bash scripts/test-web.sh $(WEB_BUILD_DIR)/site

web: deps
	@JOBS=$(JOBS) bash scripts/build-web.sh $(WEB_BUILD_DIR)

run-web: web
	@bash scripts/run-web.sh $(WEB_BUILD_DIR)/site

test-sanitize: deps
	@cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CLANG_FLAGS) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(SANITIZE_DIR) -j $(JOBS)
	@bash scripts/run-sanitized-tests.sh $(SANITIZE_DIR) $(JOBS) '$(SANITIZE_LABELS)'

fuzz: deps
	@cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CLANG_FLAGS) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(SANITIZE_DIR) -j $(JOBS) --target fuzzers
	@bash scripts/run-fuzz.sh $(SANITIZE_DIR) $(FUZZ_SECONDS)

bench: deps web
	@cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=$(CXX) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BENCH_DIR) -j $(JOBS) --target benches
	@bash scripts/run-benches.sh $(BENCH_DIR)

catalogue: build
	@bash tools/catalogue/build-catalogue.sh $(BUILD_DIR)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	@rm -rf build
