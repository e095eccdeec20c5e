#!/usr/bin/env bash
# The shared library reaches its thread-local records the traditional way.
# Through TLS descriptors, glibc before 2.40 can overwrite vector registers
# the first time a thread touches a dlopen'ed module's thread-locals, and a
# thread's first state then comes out with NaN in it (seen in the Python
# extension's threads). Argument: the shared library.
set -uo pipefail
library=$1
if ! relocations=$(readelf -rW "$library" 2>&1); then
  echo "readelf could not read $library: $relocations"
  exit 1
fi
if grep -q TLSDESC <<<"$relocations"; then
  echo "$library reaches thread-locals through TLS descriptors:"
  grep TLSDESC <<<"$relocations" | head -n 5
  exit 1
fi
