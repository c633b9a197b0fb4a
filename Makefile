# Front door over CMake. The build folder is the program folder.
# On a machine without make, ./quillon installs it (and the rest) first.
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
# Seconds each fuzz target runs in `make fuzz`.
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)

.PHONY: all deps configure build test run asan fuzz clean display install package

all: build

deps:
	@sh scripts/install-deps.sh

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

configure: deps $(BUILD)/CMakeCache.txt

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Every test: the whole suite, then the windowless part again under the sanitizers.
test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) asan

# Builds and starts the main window; it never converts anything by itself.
run: display configure
	cmake --build $(BUILD) -j $(JOBS) --target Converter
	@scripts/run.sh $(BUILD)

# Without a display there is no window to show: say so before building anything.
display:
	$(if $(DISPLAY)$(WAYLAND_DISPLAY),@true,$(error No display is available (DISPLAY is not set), so the window cannot be shown))

# Everything that needs no window, built and tested with AddressSanitizer and
# UndefinedBehaviorSanitizer in a folder of its own.
asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DQUILLON_SANITIZE=ON -DQUILLON_WITH_GUI=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

# The fuzz targets (fuzz/), built with clang's libFuzzer, ASan and UBSan in a
# folder of their own, then each run for FUZZ_SECONDS, one after the other.
fuzz:
	@sh scripts/install-deps.sh clang libclang-rt-14-dev
	CXX=clang++ CC=clang cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DQUILLON_FUZZ=ON -DQUILLON_WITH_GUI=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# Lays out the installed program under PREFIX (bin/quillon, bin/quillon-convert,
# lib/quillon/, the menu entry and the icons); DESTDIR is honoured.
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package, in the build folder.
package: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
