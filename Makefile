# Both targets install what is missing first, so they work on a fresh Debian 12 machine.
BUILD ?= build
JOBS ?= $(shell nproc)
RUN_DIR ?= run
# What `make run` composes with: the improvement search, which stores only problems
# with no dead wood, no dual, no king key and Black force (see the README).
# `make run RUN_OPTIONS=` runs plain twomover as specified.
RUN_OPTIONS ?= compose --improve

.PHONY: deps build run test clean

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@bash scripts/run-composer.sh $(BUILD)/src/app/twomover $(RUN_DIR) $(RUN_OPTIONS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -LE slow

clean:
	rm -rf $(BUILD)
