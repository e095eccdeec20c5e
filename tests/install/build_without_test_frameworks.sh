#!/usr/bin/env bash
# A user's build without GoogleTest, Google Benchmark or pybind11: the
# programs and the library are built, the tests and the Python package are
# skipped with a message. Then one
# without ncursesw as well: the library and ifc67 still build. Arguments:
# the source directory, the number of build jobs.
set -euo pipefail
source=$1
jobs=${2:-2}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake -S "$source" -B "$work" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DCMAKE_DISABLE_FIND_PACKAGE_pybind11=ON -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; exit 1; }
grep -q "GoogleTest not found: the tests are skipped" "$work/configure.log" ||
  { echo "no message about the skipped tests"; cat "$work/configure.log"; exit 1; }
grep -q "Python package ifc67 skipped" "$work/configure.log" ||
  { echo "no message about the skipped Python package"; cat "$work/configure.log"; exit 1; }
cmake --build "$work" -j "$jobs" >"$work/build.log" 2>&1 || { tail -40 "$work/build.log"; exit 1; }
for p in ifc67 quellor zantherm; do
  [ -x "$work/bin/$p" ] || { echo "$p not built"; exit 1; }
done
[ -e "$work/lib/libifc67.so" ] && [ -e "$work/lib/libifc67.a" ] || { echo "library not built"; exit 1; }
if ls "$work"/bin/*_tests >/dev/null 2>&1; then echo "test programs built"; exit 1; fi
"$work/bin/ifc67" --version

plain=$work/without-ncursesw
cmake -S "$source" -B "$plain" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_Curses=ON -DCMAKE_CXX_FLAGS_DEBUG=-O0 \
  -DCMAKE_BUILD_TYPE=Debug >"$work/configure2.log" 2>&1 || { cat "$work/configure2.log"; exit 1; }
grep -q "ncursesw not found: quellor and zantherm are not built" "$work/configure2.log" ||
  { echo "no message about the full-screen programs"; cat "$work/configure2.log"; exit 1; }
cmake --build "$plain" -j "$jobs" --target ifc67 ifc67_shared ifc67_static >"$work/build2.log" 2>&1 ||
  { tail -40 "$work/build2.log"; exit 1; }
[ -x "$plain/bin/ifc67" ] && [ -e "$plain/lib/libifc67.so" ] || { echo "ifc67 or the library not built"; exit 1; }
if cmake --build "$plain" --target quellor >/dev/null 2>&1; then echo "quellor built without ncursesw"; exit 1; fi
echo "built without GoogleTest and Google Benchmark (programs and library, no tests)" \
  "and without ncursesw (library and ifc67)"
