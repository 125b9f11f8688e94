# Thin wrapper over the CMake presets so that the README's two commands work on a fresh machine.
JOBS ?= $(shell nproc)

.PHONY: deps play test asan-test bench soak fuzz-build fuzz kill-loop check-content format clean web web-test web-bench serve-web

deps:
	./scripts/install-deps

# Builds and runs the game: a window where there is a display, the headless demo where there is none.
play: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target gymfloor
	./scripts/play build/release/app/gymfloor

# Builds and runs every test suite, then checks the content.
test: deps
	cmake --preset debug >/dev/null
	cmake --build --preset debug -j $(JOBS)
	ctest --preset debug -j $(JOBS)
	./build/debug/app/gymfloor --check-content
	./scripts/web-test --if-present

asan-test: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

bench: deps
	cmake --preset bench >/dev/null
	cmake --build --preset bench -j $(JOBS)
	./scripts/run-benchmarks build/bench

# The browser build: emscripten and the wasm libraries (built from Debian source packages, cached in
# build/web-deps), then the site in build/web. NODE_PATH lets emscripten's tools find Debian's acorn.
WEB_ENV = NODE_PATH=/usr/share/nodejs
web:
	./scripts/install-deps --web
	JOBS=$(JOBS) ./scripts/web-deps build/web-deps
	$(WEB_ENV) emcmake cmake -S . -B build/web-cmake -DCMAKE_BUILD_TYPE=Release \
		-DGYMFLOOR_WEB_DEPS=$(CURDIR)/build/web-deps/prefix -DGYMFLOOR_WEB_SITE=$(CURDIR)/build/web >/dev/null
	$(WEB_ENV) cmake --build build/web-cmake -j $(JOBS)

# Plays the site in headless Chromium at phone size with touch (tests/web).
web-test: web
	./scripts/web-test

# The full gym's frame rate in headless Chromium at phone size (bench/web/frame_rate.mjs), beside its goal;
# WEB_EARLIER=<an earlier build's site> measures that one in turns and prints the ratio beside its goal.
WEB_EARLIER ?=
web-bench: web
	./scripts/web-bench build/web $(WEB_EARLIER)

# Serves build/web on 127.0.0.1:8080 with its precompressed files and cache headers (scripts/serve-web);
# HOST=<this machine's address> serves it to a phone on the network.
HOST ?= 127.0.0.1
PORT ?= 8080
serve-web:
	./scripts/serve-web --host $(HOST) --port $(PORT) build/web

# Two game-hours of autoplay on seeds 1, 2 and 3 for each gym setup, the conservation rules checked after
# every frame (make test runs a short version). SOAK_SECONDS and SOAK_SEEDS change the run.
SOAK_SECONDS ?= 7200
SOAK_SEEDS ?= 1 2 3
soak: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target gymfloor-soak
	./build/release/app/gymfloor-soak $(SOAK_SECONDS) $(SOAK_SEEDS)

# KILLS random SIGKILLs of a game that buys, collects and serves drinks, each followed by a check that the
# store holds every committed write, the one in flight whole or not at all, and books that add up (make
# test runs a short version).
KILLS ?= 1000
kill-loop: deps
	cmake --preset bench >/dev/null
	cmake --build --preset bench -j $(JOBS) --target gymfloor-kill-loop
	./build/bench/tests/gymfloor-kill-loop $(KILLS)

# libFuzzer runs of the automation parser and the content loader and check, FUZZ_SECONDS each (one job
# each, side by side), with clang from scripts/install-deps --fuzz. `make test` replays the kept corpus
# and the regression inputs in the ordinary build.
FUZZ_SECONDS ?= 3600
fuzz-build:
	./scripts/install-deps --fuzz
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS) --target fuzz_automation fuzz_content fuzz_nav_cache

fuzz: fuzz-build
	./scripts/run-fuzzers $(FUZZ_SECONDS)

format:
	git ls-files '*.cpp' '*.hpp' | xargs clang-format -i

clean:
	rm -rf build
