# make run: install what is missing, build, start the window.
# make test: install what is missing, build and run every test in release, with AddressSanitizer
#            and UndefinedBehaviorSanitizer, and the engine tests with ThreadSanitizer.
# make bench: the benchmarks.

SHELL := /bin/bash
.PHONY: run test bench build deps clean

run: build
	@scripts/run.sh

build: deps
	cmake --preset release
	cmake --build --preset release

test: deps
	@set -e; for preset in release asan tsan; do \
	  echo "== $$preset"; \
	  cmake --preset $$preset >/dev/null; \
	  cmake --build --preset $$preset; \
	  ctest --preset $$preset; \
	done

bench: build
	build/release/bench/engine_bench
	build/release/bench/algorithms_bench

deps:
	@scripts/install-deps.sh

clean:
	rm -rf build
