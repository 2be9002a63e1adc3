# Kestrova: the two everyday commands are `make demo` and `make test` (see README.md).
.PHONY: all setup build native win32 test test-native test-win32 test-wine demo bench fuzz conformance clean

JOBS ?= $(shell nproc)

all: build

setup:
	@bash scripts/setup.sh

native: setup
	@cmake --preset native >/dev/null
	@cmake --build build/native -j$(JOBS)

win32: setup
	@cmake --preset win32 >/dev/null
	@cmake --build build/win32 -j$(JOBS)

build: native win32

test: build
	@bash scripts/test.sh

test-native: native
	@bash scripts/test.sh native

test-win32: win32
	@bash scripts/test.sh win32

test-wine: build
	@bash scripts/test.sh wine

demo: build
	@bash scripts/demo.sh

bench: setup
	@cmake --preset bench >/dev/null
	@cmake --build build/bench -j$(JOBS)
	@bash scripts/bench.sh

# The recorded conformance suite: scores and the failures grouped by their first differing line.
conformance: setup
	@cmake --preset native >/dev/null
	@cmake --build build/native --target kestrova_conformance -j$(JOBS)
	@build/native/bin/kestrova_conformance --groups

fuzz: setup
	@bash scripts/fuzz.sh

clean:
	rm -rf build
