# Larkspur: `make run` starts the editor, `make test` runs every test headless.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)
# make run opens a copy of the shipped sample page unless ARGS names other files.
ARGS ?= $(BUILD_DIR)/sample.html

.PHONY: all deps configure build run test bench fuzz clean format

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@test -f $(BUILD_DIR)/sample.html || cp data/sample.html $(BUILD_DIR)/sample.html
	@test -f $(BUILD_DIR)/colors.ini || cp data/colors.ini $(BUILD_DIR)/colors.ini
	@test -f $(BUILD_DIR)/larkspur.ini || printf '[Parette]\r\nInsPath=%s\r\nPluginPath=%s\r\nRGBPath=%s\r\nTextPath=%s\r\n[Other]\r\nTempletePath=%s\r\n' \
		"$(CURDIR)/data/tagdefs.ini" "$(CURDIR)/data/plugins.ini" "$(abspath $(BUILD_DIR)/colors.ini)" \
		"$(CURDIR)/data/sentences.ini" "$(CURDIR)/data/template.html" > $(BUILD_DIR)/larkspur.ini
	@$(BUILD_DIR)/larkspur $(ARGS)

test: build
	@cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	@QT_QPA_PLATFORM=offscreen $(BUILD_DIR)/bench/bench_open
	@QT_QPA_PLATFORM=offscreen $(BUILD_DIR)/bench/bench_replace
	@$(BUILD_DIR)/bench/bench_ini

# The image size fuzzer under ASan and UBSan: 10 million inputs or 30 minutes.
# New inputs collect in build-fuzz/corpus; the seeds in fuzz/corpus stay as they are.
FUZZ_RUNS ?= 10000000
FUZZ_SECONDS ?= 1800
fuzz:
	@scripts/install-deps.sh --fuzz
	@cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build build-fuzz -j $(JOBS)
	@mkdir -p build-fuzz/corpus
	@build-fuzz/imgsize_fuzzer -runs=$(FUZZ_RUNS) -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
		build-fuzz/corpus fuzz/corpus/imgsize

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	@rm -rf $(BUILD_DIR)
