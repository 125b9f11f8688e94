# Thin wrapper over the CMake presets so that the README's two commands work on a fresh machine.
JOBS ?= $(shell nproc)

.PHONY: deps play test asan-test bench soak fuzz-build fuzz check-content format clean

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

asan-test: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

bench: deps
	cmake --preset bench >/dev/null
	cmake --build --preset bench -j $(JOBS)
	./scripts/run-benchmarks build/bench

# libFuzzer runs of the automation parser and the content loader and check, FUZZ_SECONDS each (one job
# each, side by side), with clang from scripts/install-deps --fuzz. `make test` replays the kept corpus
# and the regression inputs in the ordinary build.
FUZZ_SECONDS ?= 3600
fuzz-build:
	./scripts/install-deps --fuzz
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS) --target fuzz_automation fuzz_content

fuzz: fuzz-build
	./scripts/run-fuzzers $(FUZZ_SECONDS)

# Two game-hours of autoplay on seeds 1, 2 and 3 for each gym setup, the conservation rules checked after
# every frame (make test runs a short version). SOAK_SECONDS and SOAK_SEEDS change the run.
SOAK_SECONDS ?= 7200
SOAK_SEEDS ?= 1 2 3
soak: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target gymfloor-soak
	./build/release/app/gymfloor-soak $(SOAK_SECONDS) $(SOAK_SEEDS)

format:
	git ls-files '*.cpp' '*.hpp' | xargs clang-format -i

clean:
	rm -rf build
