# Front door over CMake. The build folder is the program folder.
# On a machine without make, ./quillon installs it (and the rest) first.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)

.PHONY: all deps configure build test run asan clean display

all: build

deps:
	@sh scripts/install-deps.sh

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

configure: deps $(BUILD)/CMakeCache.txt

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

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

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
