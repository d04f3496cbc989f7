# Caelora: one command to set up, build and start (`make run`), one to run every test (`make test`).
# `make run`, `make build` and `make install` build the program alone; the tests and the benchmarks
# are built by `make test` and `make bench`.
BUILD ?= build
JOBS  ?= $(shell nproc 2>/dev/null || echo 2)
XVFB  := xvfb-run -a -s "-screen 0 1600x1200x24"
# Sanitizer build of the whole project (`make test-asan`) and libFuzzer build (`make fuzz`),
# each in its own folder; extra cmake arguments (a compiler launcher...) go in CMAKE_ARGS.
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
CMAKE_ARGS ?=
# `make install`: under PREFIX, inside DESTDIR when given (a staging directory, made absolute).
PREFIX ?= /usr/local
DESTDIR ?=
SANITIZER_ENV := ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0

.PHONY: run test build configure deps bench clean test-asan fuzz fuzz-build install paquet

run: build
	cd $(BUILD) && ./caelora

test: configure
	cmake --build $(BUILD) -j$(JOBS) --target essais
	cd $(BUILD) && $(XVFB) ctest --output-on-failure -j1

build: configure
	cmake --build $(BUILD) -j$(JOBS) --target caelora

install: build
	DESTDIR="$(if $(DESTDIR),$(abspath $(DESTDIR)))" cmake --install $(BUILD) --prefix $(PREFIX)

# Debian package of the program (files under /usr), built by CPack in the build folder.
paquet: build
	cd $(BUILD) && cpack -G DEB
	@echo "Paquet : $$(ls -t $(abspath $(BUILD))/caelora_*.deb | head -n 1)"

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DCAELORA_WERROR=ON

deps:
	sh scripts/installe-dependances.sh

bench: configure
	cmake --build $(BUILD) -j$(JOBS) --target bancs
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && $(XVFB) $$b; done

# Whole project with AddressSanitizer and UndefinedBehaviorSanitizer, whole suite under Xvfb.
# A test that fails is run once more: LeakSanitizer's own tracer has been seen to crash at
# a test's exit on a loaded machine ("Tracer caught signal 11") after every check passed;
# a real finding fails both runs.
test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCAELORA_WERROR=ON -DCAELORA_SANITIZE=ON $(CMAKE_ARGS)
	cmake --build $(ASAN_BUILD) -j$(JOBS) --target essais
	cd $(ASAN_BUILD) && $(SANITIZER_ENV) $(XVFB) ctest --output-on-failure -j1 --repeat until-pass:2

# The libFuzzer targets of the readers, each run FUZZ_SECONDS seconds on its seed corpus
# (fuzz/corpus/<target>, new inputs kept in $(FUZZ_BUILD)/corpus/<target>).
fuzz-build:
	sh scripts/installe-dependances.sh fuzz
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DCAELORA_FUZZ=ON $(CMAKE_ARGS)
	cmake --build $(FUZZ_BUILD) -j$(JOBS) --target fuzz_tous

fuzz: fuzz-build
	sh scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
