# The two commands: `make run` and `make test`. Both install what is missing first.
JOBS ?= $(shell nproc)
RELEASE_DIR := build/release
TEST_DIR := build/test

.PHONY: run test deps build-release build-test bench assets clean

deps:
	./tools/install-deps.sh

build-release: deps
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(RELEASE_DIR) --target vantrel -j $(JOBS)

run: build-release
	./$(RELEASE_DIR)/vantrel

build-test: deps
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVANTREL_SANITIZE=ON -DVANTREL_WERROR=ON
	cmake --build $(TEST_DIR) -j $(JOBS)

test: build-test
	cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS)

bench: build-release
	cmake --build $(RELEASE_DIR) --target vantrel_bench -j $(JOBS)
	./$(RELEASE_DIR)/vantrel_bench

assets:
	./tools/assets/build.sh

clean:
	rm -rf build
