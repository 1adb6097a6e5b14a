# Fernwick: two commands do all the set-up on a fresh Debian machine.
#   make run   - install what is missing, build, start the program on the default tree
#   make test  - install what is missing, build, run every test
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
DESIGN ?=

.PHONY: all deps configure build run test bench clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The program looks for img/ in its working directory, so it starts from the build folder.
run: build
	cd $(BUILD) && ./fernwick $(DESIGN)

test: build
	@if [ -z "$$DISPLAY" ]; then \
	  cd $(BUILD) && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j $(JOBS); \
	else \
	  cd $(BUILD) && ctest --output-on-failure -j $(JOBS); \
	fi

bench: build
	@for b in $(BUILD)/bench/bench_*; do $$b; done

clean:
	rm -rf $(BUILD)
