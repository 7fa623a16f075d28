#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a temporary prefix, then builds and runs a C and a
# C++ consumer against it, once through pkg-config and once through
# find_package. Usage: run_consumers.sh BUILD_DIR CONSUMER_SRC CC CXX
# [EMULATOR TOOLCHAIN_FILE]; a cross build gives the words that run its
# programs and its toolchain file.
set -euo pipefail
build=$1 src=$2 cc=$3 cxx=$4
read -r -a emulator <<<"${5:-}"
toolchain=${6:-}
work=$(mktemp -d "${TMPDIR:-/tmp}/lumo-consumer.XXXXXX")
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" > "$work/install.log"
# The installed tree must work after a move: use it from another place.
mv "$work/prefix" "$work/moved"
prefix=$work/moved
libdir=$(dirname "$(find "$prefix" -name 'liblumoboot.so' -print -quit)")

echo "-- stand-in libraries in their private folder"
standins=(bitrev8 ifx uri runner hux)
for lib in "${standins[@]}"; do
  [ -e "$libdir/lumoboot/lib$lib.so.1" ] || { echo "lib$lib.so.1 is not in $libdir/lumoboot"; exit 1; }
  if compgen -G "$libdir/lib$lib.so*" > /dev/null; then
    echo "lib$lib is installed under its plain name in $libdir"; exit 1
  fi
done

echo "-- pkg-config"
export PKG_CONFIG_PATH=$libdir/pkgconfig
# The .pc file and the installed header give the same version.
version=$(pkg-config --modversion lumoboot)
grep -qx "#define LUMOBOOT_VERSION \"$version\"" "$prefix/include/lumoboot/version.h" ||
  { echo "lumoboot.pc says $version, the installed header does not"; exit 1; }
"$cc" -std=c99 -Wall -Wextra -Werror "$src/consumer.c" $(pkg-config --cflags --libs lumoboot) -o "$work/c_pc"
"$cxx" -std=c++17 -Wall -Wextra -Werror "$src/consumer.cpp" $(pkg-config --cflags --libs lumoboot) -o "$work/cxx_pc"
LD_LIBRARY_PATH=$libdir ${emulator[@]+"${emulator[@]}"} "$work/c_pc"
LD_LIBRARY_PATH=$libdir ${emulator[@]+"${emulator[@]}"} "$work/cxx_pc"

echo "-- find_package"
cross=()
if [ -n "$toolchain" ]; then
  # A cross toolchain searches packages in its sysroot only: name the
  # package's folder instead.
  cross=(-DCMAKE_TOOLCHAIN_FILE="$toolchain"
    -Dlumoboot_DIR="$(dirname "$(find "$prefix" -name lumobootConfig.cmake -print -quit)")")
fi
cmake -S "$src" -B "$work/cmake-build" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" ${cross[@]+"${cross[@]}"} > "$work/configure.log"
cmake --build "$work/cmake-build" > "$work/build.log"
${emulator[@]+"${emulator[@]}"} "$work/cmake-build/consumer_c"
${emulator[@]+"${emulator[@]}"} "$work/cmake-build/consumer_cxx"
echo "-- installed lumotool"
${emulator[@]+"${emulator[@]}"} "$prefix/bin/lumotool" vsans 1-3 | grep -qx 'Permitted vsans: 1-3'

echo "-- the real platform libraries in place of the stand-ins"
# Without the stand-ins in the private folder, the library takes the
# libraries of the same names from wherever the loader finds them.
mkdir "$work/real"
mv "$libdir"/lumoboot/lib*.so* "$work/real"/
LD_LIBRARY_PATH=$libdir:$work/real ${emulator[@]+"${emulator[@]}"} "$work/c_pc"
if LD_LIBRARY_PATH=$libdir ${emulator[@]+"${emulator[@]}"} "$work/c_pc" > /dev/null 2>&1; then
  echo "the library ran without its platform libraries"; exit 1
fi
echo "consumers built and ran"
