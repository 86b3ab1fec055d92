# The commands everyone uses. BUILD_ROOT lets several checkouts or people share
# one tree without clobbering each other's build directories.
BUILD_ROOT ?= build
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 1
# The long run: 20 minutes a fuzzer over at most 4 worker processes.
FUZZ_LONG_SECONDS ?= 1200
FUZZ_LONG_JOBS ?= $(shell n=$$(nproc 2>/dev/null || echo 2); [ $$n -gt 4 ] && n=4; echo $$n)

configure = cmake --preset $(1) -B $(BUILD_ROOT)/$(1) >/dev/null
build = cmake --build $(BUILD_ROOT)/$(1) -j $(JOBS)

.PHONY: all deps build run test test-asan bench fuzz fuzz-long install package format format-check clean

all: build

deps:
	@scripts/install-deps

build: deps
	@$(call configure,debug)
	@$(call build,debug)

# The optimized program, as a user gets it; the tests keep the debug build.
run: deps
	@$(call configure,release)
	@$(call build,release)
	cd examples && ../$(BUILD_ROOT)/release/brevadok

# The test presets (CMakePresets.json) hold how ctest runs; the directory is ours.
test: build
	ctest --preset debug --test-dir $(BUILD_ROOT)/debug -j $(JOBS)

test-asan: deps
	@$(call configure,asan)
	@$(call build,asan)
	ctest --preset asan --test-dir $(BUILD_ROOT)/asan -j $(JOBS)

bench: deps
	@$(call configure,bench)
	@$(call build,bench)
	$(BUILD_ROOT)/bench/bench/brevadok_bench

fuzz: deps
	@$(call configure,fuzz)
	@$(call build,fuzz)
	FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_JOBS=$(FUZZ_JOBS) fuzz/run-all $(BUILD_ROOT)/fuzz/fuzz

fuzz-long: deps
	@$(call configure,fuzz)
	@$(call build,fuzz)
	FUZZ_SECONDS=$(FUZZ_LONG_SECONDS) FUZZ_JOBS=$(FUZZ_LONG_JOBS) fuzz/run-all $(BUILD_ROOT)/fuzz/fuzz

install: deps
	@$(call configure,release)
	@$(call build,release)
	cmake --install $(BUILD_ROOT)/release --prefix $(PREFIX)

# The Debian package and the source tarball of the optimized build, both
# named by the version in CMakeLists.txt, in $(BUILD_ROOT)/release; the
# package must pass lintian without an error. The tarball holds HEAD.
package: deps
	@$(call configure,release)
	@$(call build,release)
	cd $(BUILD_ROOT)/release && cpack -G DEB
	@git diff --quiet HEAD || echo "package: the tarball holds HEAD, without uncommitted changes"
	cmake --build $(BUILD_ROOT)/release --target dist
	lintian --fail-on error $$(ls -t $(BUILD_ROOT)/release/brevadok_*.deb | head -n 1)

# The C++ sources as git knows them, so build trees are never touched.
sources = $(shell git ls-files '*.cpp' '*.h')

format: deps
	clang-format -i $(sources)

format-check: deps
	@clang-format --dry-run --Werror $(sources) && echo "format-check: clean"

clean:
	rm -rf $(BUILD_ROOT)
