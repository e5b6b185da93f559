# Both targets install what is missing first, so they work on a fresh Debian 12 machine.
BUILD ?= build
JOBS ?= $(shell nproc)
RUN_DIR ?= run
# What `make run` composes with: the improvement search, which stores only problems
# with no dead wood, no dual, no king key, three variations, Black force and a Black
# piece's defence, scoring 75 or more (see the README). `make run RUN_OPTIONS=` runs
# plain twomover.
RUN_OPTIONS ?= compose --improve

.PHONY: deps configure build run test clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_ARGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only the program it runs: the tests and benchmarks are for `make test`.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target twomover
	@bash scripts/run-composer.sh $(BUILD)/src/app/twomover $(RUN_DIR) $(RUN_OPTIONS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -LE slow

clean:
	rm -rf $(BUILD)
