#!/usr/bin/env bash
# `make run` starts the programs of the build it names, also when BUILD is an
# absolute path (an out-of-tree build: make run BUILD=/tmp/suite-build).
# Without a terminal the program says so and ends, which shows it was found
# and started. Arguments: the build directory, the source directory.
set -uo pipefail
build=$1
source=$2
# make run makes run/ in the source tree; one this test made goes again.
[ -d "$source/run" ] || trap 'rmdir "$source/run" 2>/dev/null' EXIT
# Not the jobserver of a make that runs this test.
out=$(env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -s -C "$source" run BUILD="$build" JOBS=1 </dev/null 2>&1)
if ! grep -q "standard input is not a terminal" <<<"$out"; then
  echo "make run BUILD=$build did not start the programs:"
  echo "$out" | tail -n 5
  exit 1
fi
