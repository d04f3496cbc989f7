# Caelora: one command to set up, build and start (`make run`), one to run every test (`make test`).
BUILD ?= build
JOBS  ?= $(shell nproc 2>/dev/null || echo 2)
XVFB  := xvfb-run -a -s "-screen 0 1600x1200x24"

.PHONY: run test build configure deps bench clean

run: build
	cd $(BUILD) && ./caelora

test: build
	cd $(BUILD) && $(XVFB) ctest --output-on-failure -j1

build: configure
	cmake --build $(BUILD) -j$(JOBS)

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DCAELORA_WERROR=ON

deps:
	sh scripts/installe-dependances.sh

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && QT_QPA_PLATFORM=offscreen $$b; done

clean:
	rm -rf $(BUILD)
