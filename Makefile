# make run  - set up, build and start the phone book in a demo directory
# make test - set up, build and run every test
# make bench - build without sanitizers and run the benchmarks

BUILD := build
JOBS := 2

.PHONY: all setup build run test bench clean

all: build

setup:
	@scripts/setup

$(BUILD)/build.ninja: | setup
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug

build: setup $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/demo $(BUILD)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: setup
	cmake -S . -B $(BUILD)-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DPHONEBOOK_SANITIZE=OFF \
	  -DPHONEBOOK_TESTS=OFF -DPHONEBOOK_BENCH=ON
	cmake --build $(BUILD)-bench -j $(JOBS)
	@scripts/bench $(BUILD)-bench

clean:
	rm -rf $(BUILD) $(BUILD)-bench
