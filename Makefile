# The suite's two everyday commands:
#   make run   builds and starts ZANTHERM in the working folder run/
#   make test  builds everything and runs every test
BUILD ?= build
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
ifeq ($(SANITIZE),1)
BUILD := build-sanitize
CMAKE_FLAGS += -DSANITIZE=ON
endif

.PHONY: all build test run install clean

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

run: build
	mkdir -p run
	cd run && if [ -x ../$(BUILD)/bin/zantherm ]; then exec ../$(BUILD)/bin/zantherm $(ARGS); else exec ../$(BUILD)/bin/quellor $(ARGS); fi

install: build
	install -d $(DESTDIR)$(PREFIX)/bin
	for p in zantherm quellor ifc67; do \
	  if [ -x $(BUILD)/bin/$$p ]; then install -m 755 $(BUILD)/bin/$$p $(DESTDIR)$(PREFIX)/bin/$$p; fi; \
	done
	if [ -f $(BUILD)/bin/ZANTHERM.HLP ]; then install -m 644 $(BUILD)/bin/ZANTHERM.HLP $(DESTDIR)$(PREFIX)/bin/ZANTHERM.HLP; fi

clean:
	rm -rf build build-sanitize

# libFuzzer targets, built with clang into build-fuzz/; `make fuzz-smoke`
# runs each for FUZZ_SECONDS on its seed corpus.
FUZZ_SECONDS ?= 20
.PHONY: fuzz fuzz-smoke
fuzz:
	CXX=clang++ cmake -S . -B build-fuzz -DFUZZ=ON -DBUILD_TESTING=OFF -DWARNINGS_AS_ERRORS=OFF
	cmake --build build-fuzz -j $(JOBS)

fuzz-smoke: fuzz
	bash tests/fuzz-smoke $(FUZZ_SECONDS)
