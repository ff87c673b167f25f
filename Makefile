# SPDX-License-Identifier: GPL-3.0-or-later
# make run: install what is missing, build the program (not its tests), start the window.
# make test: install what is missing, build and run every test in release, with AddressSanitizer
#            and UndefinedBehaviorSanitizer, and with ThreadSanitizer; the last two include a soak.
#            Each build's tests run side by side, one per processor.
# make bench: the benchmarks.
# Only make bench and make test build the benchmarks (they need Google Benchmark); the release
# build of make run and make package leaves them out.
# make screenshot: docs/screenshot.png, the window in the middle of a sort.
# make package: build/release/tauschwerk_<version>_amd64.deb.

SHELL := /bin/bash
.PHONY: run test bench screenshot package program build deps test-deps clean

run: program
	@scripts/run.sh

program: deps
	cmake --preset release -DTAUSCHWERK_BENCH=OFF
	cmake --build --preset release --target tauschwerk

build: deps
	cmake --preset release -DTAUSCHWERK_BENCH=OFF
	cmake --build --preset release

test: test-deps
	@set -e; for preset in release asan tsan; do \
	  echo "== $$preset"; \
	  bench=; [ $$preset = release ] && bench=-DTAUSCHWERK_BENCH=ON; \
	  cmake --preset $$preset $$bench >/dev/null; \
	  cmake --build --preset $$preset; \
	  ctest --preset $$preset --parallel $$(nproc); \
	done

bench: deps
	cmake --preset release -DTAUSCHWERK_BENCH=ON
	cmake --build --preset release
	build/release/bench/engine_bench
	build/release/bench/algorithms_bench
	xvfb-run -a -s '-screen 0 1280x1024x24' build/release/bench/views_bench --benchmark_filter=-fullscreen
	xvfb-run -a -s '-screen 0 1920x1080x24' bench/under_window_manager.sh \
	  build/release/bench/views_bench --benchmark_filter=fullscreen/
	xvfb-run -a -s '-screen 0 3840x2160x24' bench/under_window_manager.sh \
	  build/release/bench/views_bench --benchmark_filter=fullscreen4k
	bench/memory.sh
	bench/memory.sh --4k

package: build
	cmake --build --preset release --target package

screenshot: program
	scripts/screenshot.sh

deps:
	@scripts/install-deps.sh

test-deps:
	@scripts/install-deps.sh --tests

clean:
	rm -rf build
