#!/usr/bin/env bash
# Installs the built tree into a temporary prefix and builds the examples
# against it, once through find_package(ifc67) and once through pkg-config,
# then runs them. Arguments: the build directory, the source directory.
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
prefix=$work/prefix
# The build's own install lists (from a user's `make install`) are what
# `make uninstall` reads later: this test's installs must not replace them.
mkdir "$work/saved"
for list in install_manifest.txt installed_files.txt; do
  [ -f "$build/$list" ] && cp -p "$build/$list" "$work/saved/$list"
done
restore_lists() {
  rm -f "$build/install_manifest.txt" "$build/installed_files.txt"
  cp -p "$work/saved/"* "$build/" 2>/dev/null || true
  rm -rf "$work"
}
trap restore_lists EXIT

cmake --install "$build" --prefix "$prefix" >"$work/install.log"

for f in bin/quellor bin/zantherm bin/ifc67 include/ifc67/ifc67.h include/ifc67/ifc67_c.h \
         include/ifc67/ifc67_version.h lib/libifc67.a lib/cmake/ifc67/ifc67Config.cmake \
         lib/pkgconfig/ifc67.pc share/zantherm/ZANTHERM.HLP share/man/man1/quellor.1 \
         share/man/man1/zantherm.1 share/man/man1/ifc67.1; do
  if [ ! -e "$prefix/$f" ]; then
    case $f in bin/quellor|bin/zantherm) [ -e "$build/bin/${f#bin/}" ] || continue ;; esac
    echo "not installed: $f"; exit 1
  fi
done
soname=$(objdump -p "$prefix"/lib/libifc67.so | awk '/SONAME/ {print $2}')
[ -n "$soname" ] && [ -e "$prefix/lib/$soname" ] || { echo "no soname link: '$soname'"; exit 1; }

expect_output() {  # program, label
  local out
  out=$("$1")
  echo "$out" | grep -q "h = 1505.44 btu/lbm" || { echo "$2: unexpected output: $out"; exit 1; }
}

# find_package
cmake -S "$source/examples" -B "$work/cmake-build" -DCMAKE_PREFIX_PATH="$prefix" >"$work/configure.log"
cmake --build "$work/cmake-build" >"$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
expect_output "$work/cmake-build/solve_cpp" "find_package C++"
expect_output "$work/cmake-build/solve_c" "find_package C"
expect_output "$work/cmake-build/solve_cpp_static" "find_package C++ static"
"$work/cmake-build/solve_c" | grep -q "1000 F alone: error 1 (There is not enough input" || { echo "C error path"; exit 1; }

# pkg-config, the prefix found from the .pc file's own place
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
[ "$(pkg-config --modversion ifc67)" = "$("$work/cmake-build/solve_c" | sed -n 's/^libifc67 //p')" ] || {
  echo "pkg-config version differs from the library's"; exit 1; }
rpath="-Wl,-rpath,$prefix/lib"
c++ -std=c++20 "$source/examples/solve.cpp" $(pkg-config --cflags --libs ifc67) $rpath -o "$work/solve_cpp_pc"
cc "$source/examples/solve.c" $(pkg-config --cflags --libs ifc67) $rpath -o "$work/solve_c_pc"
expect_output "$work/solve_cpp_pc" "pkg-config C++"
expect_output "$work/solve_c_pc" "pkg-config C"

# make install and make uninstall, the way a user runs them (nothing to build
# by now), under a DESTDIR as packagers do.
make -s -C "$source" BUILD="$build" install PREFIX=/opt/ifc67 DESTDIR="$work/stage" >"$work/make-install.log"
[ -x "$work/stage/opt/ifc67/bin/ifc67" ] && [ -e "$work/stage/opt/ifc67/lib/libifc67.a" ] ||
  { echo "make install put nothing in place"; cat "$work/make-install.log"; exit 1; }
make -s -C "$source" BUILD="$build" uninstall >"$work/make-uninstall.log"
left=$(find "$work/stage" -type f | wc -l)
[ "$left" -eq 0 ] || { echo "make uninstall left $left files"; find "$work/stage" -type f; exit 1; }

# The Python package, when it was built: it imports from the installed
# tree alone (the extension carries the library) and solves.
python_note=""
if ls "$build"/python/ifc67/_core*.so >/dev/null 2>&1; then
  package=$(ls -d "$prefix"/lib/python3*/*-packages/ifc67 2>/dev/null | head -1)
  [ -n "$package" ] && ls "$package"/_core*.so "$package"/__init__.py >/dev/null ||
    { echo "Python package not installed below $prefix"; exit 1; }
  if /usr/bin/python3 -c "import numpy" 2>/dev/null; then
    out=$(cd "$work" && PYTHONPATH=$(dirname "$package") /usr/bin/python3 -c \
      'import ifc67; print(ifc67.__file__); print("h = %.2f" % ifc67.solve(T=1000, P=1000).h)')
    echo "$out" | grep -q "^$package/__init__.py" && echo "$out" | grep -q "h = 1505.44" ||
      { echo "installed Python package: unexpected output: $out"; exit 1; }
    python_note="; the Python package imported and run"
  fi
fi

echo "installed tree: examples built and run through find_package and pkg-config; make install and uninstall$python_note"
