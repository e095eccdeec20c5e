# The suite's two everyday commands:
#   make run   builds the programs and starts ZANTHERM in the working folder run/
#   make test  builds everything and runs every test
# and for users:
#   make install PREFIX=...   the programs, the library, headers, help and manual pages
#   make install-python       the Python package ifc67 alone, for /usr/bin/python3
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
# PYTHON=ON requires the Python package (python3-dev, pybind11-dev), OFF
# leaves it out; by default it is built when they are there.
ifdef PYTHON
CMAKE_FLAGS += -DIFC67_PYTHON=$(PYTHON)
endif

.PHONY: all build programs test test-tsan run install install-python uninstall clean docs

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# The three programs and the library, without the test programs.
programs: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target suite_programs

# SLOW=1 adds the tests that build the suite again (CI sets it).
CTEST_FLAGS := $(if $(SLOW),,-LE slow)
test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) $(CTEST_FLAGS)

# The engine's and the library's tests and ifc67's thread and fault tests, under
# ThreadSanitizer (build-tsan/).
TSAN_BUILD := build-tsan
test-tsan:
	[ -f $(TSAN_BUILD)/CMakeCache.txt ] || cmake -S . -B $(TSAN_BUILD) -DSANITIZE_THREAD=ON $(filter-out -DSANITIZE=ON,$(CMAKE_FLAGS))
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target engine_tests ifc67_tests tools_tests
	TSAN_OPTIONS=halt_on_error=1 $(TSAN_BUILD)/bin/engine_tests --gtest_brief=1
	TSAN_OPTIONS=halt_on_error=1 $(TSAN_BUILD)/bin/ifc67_tests --gtest_brief=1
	TSAN_OPTIONS=halt_on_error=1 $(TSAN_BUILD)/bin/tools_tests --gtest_brief=1 --gtest_filter='Ifc67Threads.*:Ifc67Faults.*'

# The programs as seen from run/, for BUILD given relative or absolute.
RUN_BIN = $(abspath $(BUILD))/bin
run: programs
	mkdir -p run
	cd run && if [ -x $(RUN_BIN)/zantherm ]; then exec $(RUN_BIN)/zantherm $(ARGS); else exec $(RUN_BIN)/quellor $(ARGS); fi

install: programs
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)
	# The manifest names the files without DESTDIR; the list names them where they are.
	sed 's|^|$(DESTDIR)|' $(BUILD)/install_manifest.txt > $(BUILD)/installed_files.txt

# Only the library's objects and the extension are built; the package goes
# where that Python looks below PREFIX (/usr/local/lib/python3.N/dist-packages
# on Debian), or to PYTHON_DIR when given (e.g. $(python3 -m site --user-site)).
install-python:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DIFC67_PYTHON=ON $(if $(PYTHON_DIR),-DIFC67_PYTHON_DIR=$(PYTHON_DIR),-UIFC67_PYTHON_DIR)
	cmake --build $(BUILD) -j $(JOBS) --target ifc67_python
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX) --component python
	sed 's|^|$(DESTDIR)|' $(BUILD)/install_manifest_python.txt >> $(BUILD)/installed_files.txt

# The list of what the last `make install` wrote (cmake --install's own
# manifest when cmake --install was run by hand).
uninstall:
	@list=$(BUILD)/installed_files.txt; [ -f $$list ] || list=$(BUILD)/install_manifest.txt; \
	if [ ! -f $$list ]; then echo "nothing installed from $(BUILD)"; exit 0; fi; \
	while IFS= read -r f || [ -n "$$f" ]; do rm -f -- "$$f"; echo "removed $$f"; \
	  d=$$(dirname -- "$$f"); case $$f in */ifc67/*.py) rm -rf -- "$$d/__pycache__";; esac; \
	  case $$d in */ifc67|*/zantherm) rmdir -- "$$d" 2>/dev/null || true;; esac; \
	done < $$list; \
	rm -f $(BUILD)/installed_files.txt $(BUILD)/install_manifest.txt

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
