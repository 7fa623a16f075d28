#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Configures the source tree as on a machine that has nothing but CMake and a
# compiler: the test and benchmark libraries, and the libraries the tools may
# use, cannot be found. Checks that the configure step says once what it
# leaves out, that warnings are not errors outside CI, and that the library,
# lumotool, lumosh, lumod and the examples build and the README's demo runs.
# Usage: minimal_build.sh SOURCE_DIR CC CXX
set -euo pipefail
src=$1 cc=$2 cxx=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/lumo-minimal.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "minimal build: $*" >&2; exit 1; }

absent=(GTest benchmark nlohmann_json PkgConfig Doxygen)
disable=()
for p in "${absent[@]}"; do disable+=(-DCMAKE_DISABLE_FIND_PACKAGE_"$p"=ON); done
env -u CI cmake --no-warn-unused-cli -S "$src" -B "$work/build" \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" "${disable[@]}" > "$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; fail "configure failed"; }

message="-- GoogleTest and Google Benchmark not found: the GoogleTest suites and the benchmarks are not built (scripts/install-deps.sh test installs what they need)"
grep -qxF -- "$message" "$work/configure.log" || { cat "$work/configure.log"; fail "the configure step did not say what it leaves out"; }
[ "$(grep -c 'Google' "$work/configure.log")" -eq 1 ] || { cat "$work/configure.log"; fail "more than one message about the test libraries"; }
grep -qx 'LUMO_WERROR:BOOL=OFF' "$work/build/CMakeCache.txt" || fail "warnings are errors outside CI"

cmake --build "$work/build" -j4 --target lumoboot lumotool lumosh lumod lumo_demo lumo_api_tour > "$work/build.log" 2>&1 ||
  { tail -50 "$work/build.log"; fail "the library, the tools or the examples did not build"; }
"$src/examples/demo.sh" "$work/build" > "$work/demo.log" 2>&1 || { cat "$work/demo.log"; fail "the demo failed"; }
grep -q 'Permitted vsans: 1-3,5,10-20,4094' "$work/demo.log" || { cat "$work/demo.log"; fail "the demo printed something else"; }
echo "built and ran the demo without the test, benchmark and optional tool libraries"
