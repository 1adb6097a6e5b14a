# Fernwick: two commands do all the set-up on a fresh Debian machine.
#   make run   - install what is missing, build, start the program on the default tree
#   make test  - install what is missing, build, run every test
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
DESIGN ?=

.PHONY: all deps configure build run test test-main test-sanitize bench package clean web run-web web-bench

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The designer page: the core built with Emscripten, a static site in
# $(WEB_BUILD)/site/. run-web serves it on 127.0.0.1 ($(WEB_PORT)).
# The tests build and use the same folder.
WEB_BUILD ?= $(BUILD)/web
WEB_PORT ?= 8026
web: deps
	@NODE_PATH=/usr/share/nodejs FERNWICK_WEB_JOBS=$(JOBS) sh web/build_site.sh emcmake web $(WEB_BUILD)
	@echo "The site is in $(WEB_BUILD)/site/"

# Frame generation in WebAssembly (node) against the same program native.
web-bench: web build
	@NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) --target frame_timing -j $(JOBS)
	@$(CXX) -O2 -std=c++17 -I src bench/web/FrameTiming.cpp $(BUILD)/src/geometry/libfernwick_geometry.a \
	  $(BUILD)/src/model/libfernwick_model.a -lpthread -o $(WEB_BUILD)/frame_timing_native
	@echo "native:"; $(WEB_BUILD)/frame_timing_native
	@echo "WebAssembly (node):"; cd $(WEB_BUILD) && node frame_timing.js
	@echo "A scalar edit to its frame in headless Chromium:"; node bench/web/edit_in_chromium.js $(WEB_BUILD)/site
	@echo "The page's weight and first tree, local and throttled:"; node bench/web/page_load.js $(WEB_BUILD)/site

run-web: web
	node web/serve.js $(WEB_BUILD)/site $(WEB_PORT)

# The window alone (no tests, no command line), built quietly: the compiler's
# lines go to $(BUILD)/run-build.log, shown only when the build fails. The
# first build takes a few minutes; later ones only rebuild what changed.
# The program looks for img/ in its working directory, so it starts from the build folder.
# DESIGN is taken relative to the project folder.
run: configure
	@if [ ! -x $(BUILD)/fernwick ]; then echo "Building the window: the first build takes a few minutes..."; fi
	@start=$$(date +%s); \
	  if ! cmake --build $(BUILD) -j $(JOBS) --target fernwick >$(BUILD)/run-build.log 2>&1; then \
	    tail -n 30 $(BUILD)/run-build.log; echo "The build failed: the whole log is $(BUILD)/run-build.log"; exit 1; \
	  fi; \
	  took=$$(( $$(date +%s) - start )); [ $$took -lt 5 ] || echo "Built in $$took s."
	@cd $(BUILD) && ./fernwick $(if $(DESIGN),$(abspath $(DESIGN)))

test: test-main test-sanitize

# A GL test without an EGL display fails unless FERNWICK_ALLOW_NO_GL=1 asks
# for the skip; each one that ran leaves its name in $(BUILD)/gl-ran.
test-main: build
	@rm -rf $(BUILD)/gl-ran
	@if [ -z "$$DISPLAY" ]; then \
	  cd $(BUILD) && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j $(JOBS); \
	else \
	  cd $(BUILD) && ctest --output-on-failure -j $(JOBS); \
	fi
	@echo "GL tests run: $$(ls $(BUILD)/gl-ran 2>/dev/null | wc -l)"

# The tests again under AddressSanitizer and UndefinedBehaviorSanitizer, the
# widget tests too; any report fails the run. The command-line scripts stay
# out, as before. The widget tests are not checked for leaks: what they
# report is the GL quadric of windows the tests delete unclosed and memory
# kept by the window system's and the GL driver's libraries, many of them
# unloaded by the time the check runs, so that no suppression can name them.
# The leak check does not follow the dynamic thread-local blocks of the
# libraries GL loads: with this compiler's runtime and this C library it can
# misread one and crash at exit, depending on nothing but the environment's size.
SANITIZE_BUILD ?= $(BUILD)-sanitize
SANITIZE_FLAGS = -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
# -O1 and line tables only: the reports keep their file and line, and the
# build, most of this pass's time, is a third shorter on two cores.
SANITIZE_OPT = -O1 -g1 -DNDEBUG
SANITIZE_UBSAN = UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
XVFB = $(if $(DISPLAY),,xvfb-run -a -s "-screen 0 1280x1024x24")
test-sanitize: deps
	@cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$(SANITIZE_OPT)" \
	  -DFERNWICK_BENCH=OFF -DFERNWICK_WEB=OFF "-DCMAKE_CXX_FLAGS=$(SANITIZE_FLAGS)" \
	  "-DCMAKE_EXE_LINKER_FLAGS=$(SANITIZE_FLAGS)" >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@cd $(SANITIZE_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0 $(SANITIZE_UBSAN) \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitize/lsan.supp \
	  ctest --output-on-failure -j $(JOBS) -E '^(gui_|cli_|web_|browser_|qt_free_rooms$$)'
	@cd $(SANITIZE_BUILD) && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 $(SANITIZE_UBSAN) \
	  $(XVFB) ctest --output-on-failure -j $(JOBS) -R '^gui_'

# A Debian package in $(BUILD): apt-get install ./$(BUILD)/fernwick_*.deb
package: build
	@cd $(BUILD) && cpack -G DEB

bench: build
	@for b in $(BUILD)/bench/bench_*; do $$b; done

clean:
	rm -rf $(BUILD)

# The file readers under libFuzzer (clang, AddressSanitizer, UBSan), built in
# their own folder. Each target runs FUZZ_SECONDS on a work copy of its seeds
# plus the kept regression inputs; an input that breaks a reader is written to
# $(FUZZ_BUILD)/crashes/ and fails the run.
FUZZ_BUILD ?= $(BUILD)-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = parameter_file:parameter texture_image:texture mesh_design:mesh
.PHONY: fuzz
fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFERNWICK_FUZZ=ON \
	  -DFERNWICK_CORE_ONLY=ON -DFERNWICK_BENCH=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_parameter_file fuzz_texture_image fuzz_mesh_design
	@for pair in $(FUZZ_TARGETS); do \
	  target=fuzz_$${pair%%:*}; data=$${pair##*:}; \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$data $(FUZZ_BUILD)/crashes/$$data || exit 1; \
	  cp tests/data/fuzz/$$data/* $(FUZZ_BUILD)/corpus/$$data/ || exit 1; \
	  echo "$$target: $(FUZZ_SECONDS) s on $(FUZZ_BUILD)/corpus/$$data"; \
	  $(FUZZ_BUILD)/fuzz/$$target -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    -artifact_prefix=$(FUZZ_BUILD)/crashes/$$data/ $(FUZZ_BUILD)/corpus/$$data \
	    tests/data/fuzz/regressions/$$data >$(FUZZ_BUILD)/$$target.log 2>&1 \
	    || { tail -n 40 $(FUZZ_BUILD)/$$target.log; echo "$$target failed; inputs in $(FUZZ_BUILD)/crashes/$$data"; exit 1; }; \
	  grep -E '^(Done|stat::number_of_executed_units|stat::average_exec_per_sec)' $(FUZZ_BUILD)/$$target.log; \
	done
