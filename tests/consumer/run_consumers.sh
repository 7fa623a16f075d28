#!/usr/bin/env bash
# Installs the build into a temporary prefix, then builds and runs a C and a
# C++ consumer against it, once through pkg-config and once through
# find_package. Usage: run_consumers.sh BUILD_DIR CONSUMER_SRC CC CXX
set -euo pipefail
build=$1 src=$2 cc=$3 cxx=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/lumo-consumer.XXXXXX")
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" > "$work/install.log"
# The installed tree must work after a move: use it from another place.
mv "$work/prefix" "$work/moved"
prefix=$work/moved
libdir=$(dirname "$(find "$prefix" -name 'liblumoboot.so' -print -quit)")

echo "-- pkg-config"
export PKG_CONFIG_PATH=$libdir/pkgconfig
"$cc" -std=c99 -Wall -Wextra -Werror "$src/consumer.c" $(pkg-config --cflags --libs lumoboot) -o "$work/c_pc"
"$cxx" -std=c++17 -Wall -Wextra -Werror "$src/consumer.cpp" $(pkg-config --cflags --libs lumoboot) -o "$work/cxx_pc"
LD_LIBRARY_PATH=$libdir "$work/c_pc"
LD_LIBRARY_PATH=$libdir "$work/cxx_pc"

echo "-- find_package"
cmake -S "$src" -B "$work/cmake-build" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" > "$work/configure.log"
cmake --build "$work/cmake-build" > "$work/build.log"
"$work/cmake-build/consumer_c"
"$work/cmake-build/consumer_cxx"
echo "-- installed lumotool"
"$prefix/bin/lumotool" vsans 1-3 | grep -qx 'Permitted vsans: 1-3'
echo "consumers built and ran"
