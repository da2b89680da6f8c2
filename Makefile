# The two commands: `make run` and `make test`. Both install what is missing first.
JOBS ?= $(shell nproc)
RELEASE_DIR := build/release
TEST_DIR := build/test
FUZZ_DIR := build/fuzz
FUZZ_SECONDS ?= 60

.PHONY: run test deps build-release build-test build-fuzz fuzz bench assets clean

deps:
	./tools/install-deps.sh

build-release: deps
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(RELEASE_DIR) --target vantrel vantrel_relay -j $(JOBS)

run: build-release
	./$(RELEASE_DIR)/vantrel

build-test: deps
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVANTREL_SANITIZE=ON -DVANTREL_WERROR=ON
	cmake --build $(TEST_DIR) -j $(JOBS)

# The fuzz targets build with clang in a configuration of their own (tests/fuzz/CMakeLists.txt).
build-fuzz: deps
	cmake -S tests/fuzz -B $(FUZZ_DIR) -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_C_COMPILER=clang-14
	cmake --build $(FUZZ_DIR) -j $(JOBS)

# The suite, then every fuzz target over its committed corpus (seconds, no fuzzing).
test: build-test build-fuzz
	cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS)
	./tests/fuzz/run.sh $(FUZZ_DIR) replay

# Every fuzz target for FUZZ_SECONDS each; prints the executions and any finding.
fuzz: build-fuzz
	./tests/fuzz/run.sh $(FUZZ_DIR) fuzz $(FUZZ_SECONDS)

bench: build-release
	cmake --build $(RELEASE_DIR) --target vantrel_bench vantrel_headless -j $(JOBS)
	./$(RELEASE_DIR)/vantrel_bench

assets:
	./tools/assets/build.sh

clean:
	rm -rf build
