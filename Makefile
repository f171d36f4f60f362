# Front door to the CMake build.
#   make         build build/starsift
#   make run     build and start Starsift on the sample collection
#   make test    build and run every test (also under AddressSanitizer and UBSan)
#   make install install the program and its manual page (PREFIX=/usr/local)

BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps configure run test test-fast install clean format

all: configure
	cmake --build $(BUILD) -j $(JOBS)

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null

run: all
	cd examples/sample && ../../$(BUILD)/starsift

test: all
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory test-sanitize

install: all
	cmake --install $(BUILD) --prefix $(PREFIX)

format:
	clang-format -i $$(git ls-files '*.cc' '*.h')

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD)

# --- Benchmarks and fuzzing ---
#   make bench   benchmarks: hot paths (Google Benchmark) and the whole program on a
#                pseudo-terminal over a generated collection at the format's limit
#   make fuzz    every libFuzzer target for FUZZ_SECONDS, all at once (clang build)
# `make test` also runs the unit tests under AddressSanitizer and UBSan (test-sanitize).

BENCH_BUILD ?= build-bench
BENCH_DATA ?= bench-data
BENCH_RUNS ?= 7
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60

.PHONY: bench fuzz test-sanitize

test-sanitize: configure
	@cmake -S . -B $(SANITIZE_BUILD) -DSTARSIFT_SANITIZE=ON >/dev/null
	cmake --build $(SANITIZE_BUILD) -j $(JOBS) --target unit_tests
	ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS) -E '_NOT_BUILT$$'

$(BENCH_DATA)/limit/card.inf: scripts/make-bench-collection.sh
	bash scripts/make-bench-collection.sh $(BENCH_DATA)/limit

bench: all $(BENCH_DATA)/limit/card.inf
	@bash scripts/install-deps.sh bench
	@cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DSTARSIFT_BENCH=ON \
	  -DSTARSIFT_TESTS=OFF >/dev/null
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target starsift_perftests program_bench
	$(BENCH_BUILD)/starsift_perftests --benchmark_min_time=0.2
	$(BENCH_BUILD)/program_bench $(BUILD)/starsift $(BENCH_DATA)/limit $(BENCH_RUNS)

fuzz:
	@bash scripts/install-deps.sh fuzz
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DSTARSIFT_FUZZ=ON -DSTARSIFT_TESTS=OFF -DSTARSIFT_WERROR=OFF >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	bash scripts/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)
