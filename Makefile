# make run  - set up, build the six programs (optimised) and start the phone book in a demo directory
# make test - set up, build and run every test
# make bench - build without sanitizers and run the benchmarks
# make install - build for installing and install under PREFIX (/usr/local), DESTDIR honoured
# make uninstall - remove exactly the files the last install put there (same DESTDIR)
# make deb - build the Debian package phonebook_VERSION_ARCH.deb in build-release
# make fuzz - run every fuzz target with libFuzzer for FUZZ_SECONDS (60) each

BUILD := build
RELEASE := $(BUILD)-release
JOBS := 2
PREFIX ?= /usr/local
FUZZ_SECONDS ?= 60
PROGRAMS := recedit recview recsort splash veldorin recport

.PHONY: all setup build run test bench fuzz install uninstall deb release clean

all: build

setup:
	@scripts/setup

$(BUILD)/build.ninja: | setup
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug

build: setup $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# Only the programs, in the release build: the tests, their sanitizers and the fuzz targets
# stay with make test, and the demo runs at the speed users see.
run: setup $(RELEASE)/build.ninja
	cmake --build $(RELEASE) -j $(JOBS) --target $(PROGRAMS)
	@scripts/demo $(RELEASE)

test: build deb
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: setup
	cmake -S . -B $(BUILD)-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DPHONEBOOK_SANITIZE=OFF \
	  -DPHONEBOOK_TESTS=OFF -DPHONEBOOK_BENCH=ON
	cmake --build $(BUILD)-bench -j $(JOBS)
	@scripts/bench $(BUILD)-bench

fuzz:
	@scripts/fuzz $(FUZZ_SECONDS)

# The programs as they are installed: optimised, without sanitizers, with all of Debian's
# hardening flags.
$(RELEASE)/build.ninja: | setup
	export DEB_BUILD_MAINT_OPTIONS=hardening=+all; \
	CXXFLAGS="$$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
	LDFLAGS="$$(dpkg-buildflags --get LDFLAGS)" \
	cmake -S . -B $(RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=Release -DPHONEBOOK_SANITIZE=OFF -DPHONEBOOK_TESTS=OFF

release: setup $(RELEASE)/build.ninja
	cmake --build $(RELEASE) -j $(JOBS)

# The manifest is kept apart, as packaging installs into the build folder too and would
# write over it.
install: release
	DESTDIR="$(DESTDIR)" cmake --install $(RELEASE) --prefix "$(PREFIX)"
	cp $(RELEASE)/install_manifest.txt $(RELEASE)/installed_files.txt

uninstall:
	DESTDIR="$(DESTDIR)" cmake -DMANIFEST=$(RELEASE)/installed_files.txt -P packaging/uninstall.cmake

deb: release
	cd $(RELEASE) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-fuzz $(RELEASE)
