# The suite's two everyday commands:
#   make run   builds the programs and starts ZANTHERM in the working folder run/
#   make test  builds everything and runs every test
# and for users:
#   make install PREFIX=...   the programs, the library, headers, help and manual pages
#   make uninstall            removes what the last install put in place
BUILD ?= build
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
ifeq ($(SANITIZE),1)
BUILD := build-sanitize
CMAKE_FLAGS += -DSANITIZE=ON
endif
ifeq ($(SANITIZE),thread)
BUILD := build-tsan
CMAKE_FLAGS += -DSANITIZE_THREAD=ON
endif
# CI sets WARNINGS_AS_ERRORS=ON; a user's build only warns.
ifdef WARNINGS_AS_ERRORS
CMAKE_FLAGS += -DWARNINGS_AS_ERRORS=$(WARNINGS_AS_ERRORS)
endif

.PHONY: all build programs test run install uninstall clean docs

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# The three programs and the library, without the test programs.
programs: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target suite_programs

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

run: programs
	mkdir -p run
	cd run && if [ -x ../$(BUILD)/bin/zantherm ]; then exec ../$(BUILD)/bin/zantherm $(ARGS); else exec ../$(BUILD)/bin/quellor $(ARGS); fi

install: programs
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)

# cmake --install lists every file it wrote in install_manifest.txt.
uninstall:
	@if [ ! -f $(BUILD)/install_manifest.txt ]; then echo "nothing installed from $(BUILD)"; exit 0; fi; \
	while IFS= read -r f || [ -n "$$f" ]; do rm -f -- "$$f"; done < $(BUILD)/install_manifest.txt; \
	rm -f $(BUILD)/install_manifest.txt

# The pictures in docs/, drawn by the programs (a test checks they are current).
docs: programs
	mkdir -p docs
	$(BUILD)/bin/ifc67 chart mollier -o docs/mollier.svg

clean:
	rm -rf build build-sanitize build-tsan

# libFuzzer targets, built with clang into build-fuzz/; `make fuzz-smoke`
# runs each for FUZZ_SECONDS on its seed corpus.
FUZZ_SECONDS ?= 20
.PHONY: fuzz fuzz-smoke
fuzz:
	CXX=clang++ cmake -S . -B build-fuzz -DFUZZ=ON -DBUILD_TESTING=OFF -DWARNINGS_AS_ERRORS=OFF
	cmake --build build-fuzz -j $(JOBS)

fuzz-smoke: fuzz
	bash tests/fuzz-smoke $(FUZZ_SECONDS)
