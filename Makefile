# Front door to the CMake build.
#   make                build the program, build/starsift: needs only a C++ compiler, CMake,
#                       pkg-config and ncurses
#   make run            build and start Starsift on the sample collection in examples/sample
#   make install        install the stripped program, its manual page and the bash and zsh
#                       completions under DESTDIR and PREFIX (PREFIX=/usr/local)
#   make uninstall      remove those files again, from the same DESTDIR and PREFIX
#   make deb            build the Debian package with its tests, build-deb/starsift_*.deb
#   make test           every test: test-gcc, test-clang and test-sanitize
#   make test-gcc       unit and end-to-end tests, built with g++ (build-gcc)
#   make test-clang     the same, built with clang++ (build-clang)
#   make test-sanitize  the same, built with g++ under AddressSanitizer and UBSan
#                       (build-sanitize); the end-to-end tests run the sanitized program
#   make bench          benchmarks: hot paths (Google Benchmark) and the whole program on a
#                       pseudo-terminal over generated collections at the format's limit and
#                       at ten times it; prints pass or miss per target, fails on a miss
#   make fuzz           every libFuzzer target for FUZZ_SECONDS, all at once (clang build)
#   make sample         write examples/sample again from examples/sample.jsonl
#   make format         clang-format every C++ file
#   make clean          remove every build directory and the generated benchmark data
# run, test, bench, fuzz and deb first install the Debian packages they need when run as
# root (scripts/install-deps.sh); otherwise they print the command to install them. make
# and make install only say what is missing: they never install anything.

BUILD ?= build
GCC_BUILD ?= build-gcc
CLANG_BUILD ?= build-clang
SANITIZE_BUILD ?= build-sanitize
BENCH_BUILD ?= build-bench
BENCH_DATA ?= $(BENCH_BUILD)/data
BENCH_RUNS ?= 7
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
DEB_BUILD ?= build-deb
PREFIX ?= /usr/local
DESTDIR ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# Make's own "Entering directory" lines, here and in the builds CMake runs, say nothing.
MAKEFLAGS += --no-print-directory

# What make install puts in place: the paths of the install() rules in CMakeLists.txt.
INSTALLED_FILES = $(DESTDIR)$(PREFIX)/bin/starsift \
  $(DESTDIR)$(PREFIX)/share/man/man1/starsift.1 \
  $(DESTDIR)$(PREFIX)/share/bash-completion/completions/starsift \
  $(DESTDIR)$(PREFIX)/share/zsh/vendor-completions/_starsift

.PHONY: all run install uninstall deb test test-gcc test-clang test-sanitize bench fuzz sample \
  format clean

# Configures and builds the program in $(BUILD).
define build-program
	@cmake -S . -B $(BUILD) -DSTARSIFT_TESTS=OFF -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
endef

all:
	@bash scripts/install-deps.sh --check
	$(build-program)

run:
	@bash scripts/install-deps.sh
	$(build-program)
	cd examples/sample && ../../$(BUILD)/starsift

install: all
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX) --strip

# Needs no build: the files are those make install puts under the same DESTDIR and PREFIX.
uninstall:
	@for file in $(INSTALLED_FILES); do \
	  if [ -e "$$file" ] || [ -L "$$file" ]; then rm -f "$$file" && echo "Removed $$file"; fi; \
	done

# The package is built from a copy of the files git knows, in $(DEB_BUILD)/starsift, so
# that dpkg-buildpackage leaves the package and its .changes and .buildinfo files in
# $(DEB_BUILD) and no build directory of the work tree goes into it. It runs without this
# make's flags, as a packager's would. lintian, when installed, checks the result.
deb:
	@bash scripts/install-deps.sh deb
	@rm -rf $(DEB_BUILD) && mkdir -p $(DEB_BUILD)/starsift
	@git ls-files -z | tar --null -T - -cf - | tar -xf - -C $(DEB_BUILD)/starsift
	cd $(DEB_BUILD)/starsift && \
	  env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL dpkg-buildpackage -us -uc -b
	@if command -v lintian >/dev/null; then lintian --fail-on error $(DEB_BUILD)/*.changes; fi
	@ls $(DEB_BUILD)/*.deb

test: test-gcc test-clang test-sanitize

# Configures, builds and runs the tests in build directory $(1) with CMake options $(2).
define run-tests
	@bash scripts/install-deps.sh test
	@cmake -S . -B $(1) -DSTARSIFT_WERROR=ON $(2) >/dev/null
	@cmake --build $(1) -j $(JOBS)
	ctest --test-dir $(1) --output-on-failure -j $(JOBS)
endef

test-gcc:
	$(call run-tests,$(GCC_BUILD),-DCMAKE_CXX_COMPILER=g++)

test-clang:
	$(call run-tests,$(CLANG_BUILD),-DCMAKE_CXX_COMPILER=clang++)

test-sanitize:
	$(call run-tests,$(SANITIZE_BUILD),-DCMAKE_CXX_COMPILER=g++ -DSTARSIFT_SANITIZE=ON)

$(BENCH_DATA)/limit/card.inf: scripts/make-bench-collection.sh
	bash scripts/make-bench-collection.sh $(BENCH_DATA)/limit 999

$(BENCH_DATA)/ten-times/card.inf: scripts/make-bench-collection.sh
	bash scripts/make-bench-collection.sh $(BENCH_DATA)/ten-times 9990

bench:
	@bash scripts/install-deps.sh bench
	$(build-program)
	@cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DSTARSIFT_BENCH=ON \
	  -DSTARSIFT_TESTS=OFF >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS) --target starsift_perftests program_bench
	@$(MAKE) $(BENCH_DATA)/limit/card.inf $(BENCH_DATA)/ten-times/card.inf
	$(BENCH_BUILD)/starsift_perftests --benchmark_min_time=0.2
	$(BENCH_BUILD)/program_bench $(BUILD)/starsift $(BENCH_DATA)/limit $(BENCH_DATA)/ten-times \
	  $(BENCH_RUNS)

fuzz:
	@bash scripts/install-deps.sh fuzz
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DSTARSIFT_FUZZ=ON -DSTARSIFT_TESTS=OFF -DSTARSIFT_WERROR=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	bash scripts/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The sample's card files are its JSON Lines imported.
sample:
	@bash scripts/install-deps.sh --check
	$(build-program)
	$(BUILD)/starsift --import=examples/sample.jsonl --force examples/sample

format:
	clang-format -i $$(git ls-files '*.cc' '*.h')

clean:
	rm -rf $(BUILD) $(GCC_BUILD) $(CLANG_BUILD) $(SANITIZE_BUILD) $(BENCH_BUILD) $(BENCH_DATA) \
	  $(FUZZ_BUILD) $(DEB_BUILD)
