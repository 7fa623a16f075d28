#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a temporary prefix, then builds and runs a C and a
# C++ consumer against it, once through pkg-config and once through
# find_package; a static build's consumers link liblumoboot.a and its
# stand-ins and need no library at run time. Checks the run paths of what
# is installed: the library's leads to its stand-ins only, and nothing
# names the build tree. Usage: run_consumers.sh BUILD_DIR CONSUMER_SRC CC CXX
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
library=$(find "$prefix" -name 'liblumoboot.so' -o -name 'liblumoboot.a' | head -n 1)
[ -n "$library" ] || { echo "no liblumoboot.so or liblumoboot.a installed"; exit 1; }
libdir=$(dirname "$library")
case $library in *.a) kind=static suffix=a ;; *) kind=shared suffix=so.1 ;; esac
[ "$kind" = shared ] || ! compgen -G "$prefix/lib*/liblumoboot.so*" > /dev/null ||
  { echo "a static build installed a shared library"; exit 1; }

echo "-- stand-in libraries in their private folder ($kind)"
standins=(bitrev8 ifx uri runner)
for lib in "${standins[@]}"; do
  [ -e "$libdir/lumoboot/lib$lib.$suffix" ] || { echo "lib$lib.$suffix is not in $libdir/lumoboot"; exit 1; }
  if compgen -G "$libdir/lib$lib.*" > /dev/null; then
    echo "lib$lib is installed under its plain name in $libdir"; exit 1
  fi
done

echo "-- run paths"
# readelf -d: "Library runpath: [a:b]" (or rpath), one line per entry.
run_path() { readelf -d "$1" | sed -n 's/.*(R[UN]*PATH).*\[\(.*\)\]$/\1/p'; }
if [ "$kind" = shared ]; then
  [ "$(run_path "$libdir/liblumoboot.so.1")" = '$ORIGIN/lumoboot' ] ||
    { echo "liblumoboot.so.1 has the run path '$(run_path "$libdir/liblumoboot.so.1")'"; exit 1; }
  for lib in "${standins[@]}"; do
    [ -z "$(run_path "$libdir/lumoboot/lib$lib.so.1")" ] || { echo "lib$lib.so.1 has a run path"; exit 1; }
  done
  relative_libdir=${libdir#"$prefix"/}
  for program in lumotool lumosh; do
    [ "$(run_path "$prefix/bin/$program")" = "\$ORIGIN/../$relative_libdir:\$ORIGIN/../$relative_libdir/lumoboot" ] ||
      { echo "$program has the run path '$(run_path "$prefix/bin/$program")'"; exit 1; }
  done
else
  for program in lumotool lumosh; do
    [ -z "$(run_path "$prefix/bin/$program")" ] || { echo "the static build's $program has a run path"; exit 1; }
  done
fi
# No installed text (the .pc file, the CMake package) names the build tree;
# of the programs and libraries, their run paths (above) are what the
# loader reads (their debugging information names the sources, as always).
if grep -rlIF "$(cd "$build" && pwd)" "$prefix"; then
  echo "the files above name the build tree"; exit 1
fi

echo "-- the licence"
[ -f "$prefix/share/doc/liblumoboot/LICENSE" ] || { echo "no LICENSE in share/doc/liblumoboot"; exit 1; }

echo "-- pkg-config"
export PKG_CONFIG_PATH=$libdir/pkgconfig
# The .pc file and the installed header give the same version.
version=$(pkg-config --modversion lumoboot)
grep -qx "#define LUMOBOOT_VERSION \"$version\"" "$prefix/include/lumoboot/version.h" ||
  { echo "lumoboot.pc says $version, the installed header does not"; exit 1; }
grep -qx 'License: MIT' "$libdir/pkgconfig/lumoboot.pc" || { echo "lumoboot.pc names no licence"; exit 1; }
pc_libs=$(pkg-config --libs lumoboot)
[ "$kind" = shared ] || pc_libs=$(pkg-config --static --libs lumoboot)
"$cc" -std=c99 -Wall -Wextra -Werror "$src/consumer.c" $(pkg-config --cflags lumoboot) $pc_libs -o "$work/c_pc"
"$cxx" -std=c++17 -Wall -Wextra -Werror "$src/consumer.cpp" $(pkg-config --cflags lumoboot) $pc_libs -o "$work/cxx_pc"
if [ "$kind" = static ]; then
  # Nothing of ours is loaded at run time.
  if readelf -d "$work/c_pc" | grep -E 'NEEDED.*(lumoboot|bitrev8|ifx|uri|runner)'; then
    echo "the static consumer needs a shared library of ours"; exit 1
  fi
fi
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
echo "-- installed lumotool and lumosh, without LD_LIBRARY_PATH"
${emulator[@]+"${emulator[@]}"} "$prefix/bin/lumotool" vsans 1-3 | grep -qx 'Permitted vsans: 1-3'
${emulator[@]+"${emulator[@]}"} "$prefix/bin/lumosh" --tree "$src/../../examples/switch.par" --vsans 1-3 \
  -c 'show vsan permitted' | grep -qx 'Permitted vsans: 1-3'
[ "$kind" = shared ] || { echo "consumers built and ran"; exit 0; }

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
