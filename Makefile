# Larkspur: `make run` starts the editor, `make test` runs every test headless.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)
# make run opens a copy of the shipped sample page unless ARGS names other files.
ARGS ?= $(BUILD_DIR)/sample.html

.PHONY: all deps configure build run test test-sanitized bench fuzz clean format install package

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@test -f $(BUILD_DIR)/sample.html || cp data/sample.html $(BUILD_DIR)/sample.html
	@$(BUILD_DIR)/larkspur $(ARGS)

# Installs as desktop programs are: make install PREFIX=/usr DESTDIR=/tmp/stage
PREFIX ?= /usr/local
install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"

# The Debian package (build/larkspur_*.deb), checked with lintian.
package: build
	@cd $(BUILD_DIR) && cpack -G DEB >/dev/null
	@scripts/lint-package.sh $(BUILD_DIR)/larkspur_*.deb

test: build
	@cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The whole suite once more, built with AddressSanitizer and UndefinedBehavior-
# Sanitizer; the first report of either stops the test that made it.
SANITIZED_DIR ?= build-sanitized
test-sanitized: deps
	@cmake -S . -B $(SANITIZED_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DLARKSPUR_SANITIZE=address,undefined $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(SANITIZED_DIR) -j $(JOBS)
	@cd $(SANITIZED_DIR) && QT_QPA_PLATFORM=offscreen \
		ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
		ctest --output-on-failure -j $(JOBS)

bench: build
	@QT_QPA_PLATFORM=offscreen $(BUILD_DIR)/bench/bench_open
	@QT_QPA_PLATFORM=offscreen $(BUILD_DIR)/bench/bench_replace
	@$(BUILD_DIR)/bench/bench_ini
	@$(BUILD_DIR)/bench/bench_findfiles
	@QT_QPA_PLATFORM=offscreen $(BUILD_DIR)/bench/bench_check
	@QT_QPA_PLATFORM=offscreen $(BUILD_DIR)/bench/bench_livepreview

# Every fuzz target under ASan and UBSan, one after the other on one core:
# 10 million inputs or 30 minutes each. New inputs collect in
# build-fuzz/corpus/<target>; the seeds in fuzz/corpus stay as they are.
FUZZ_TARGETS ?= imgsize ini codec datetime linkpath tagdefs tagcaret
FUZZ_RUNS ?= 10000000
FUZZ_SECONDS ?= 1800
fuzz:
	@scripts/install-deps.sh --fuzz
	@cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build build-fuzz -j $(JOBS)
	@for t in $(FUZZ_TARGETS); do \
		mkdir -p build-fuzz/corpus/$$t build-fuzz/logs; \
		echo "fuzzing $$t"; \
		build-fuzz/$${t}_fuzzer -runs=$(FUZZ_RUNS) -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
			-dict=fuzz/dict/$$t.dict -artifact_prefix=build-fuzz/logs/$$t- \
			build-fuzz/corpus/$$t fuzz/corpus/$$t > build-fuzz/logs/$$t.log 2>&1; rc=$$?; \
		grep -E "^(Done|stat::|SUMMARY)" build-fuzz/logs/$$t.log; \
		[ $$rc -eq 0 ] || { tail -40 build-fuzz/logs/$$t.log; exit $$rc; }; \
	done

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	@rm -rf $(BUILD_DIR)
