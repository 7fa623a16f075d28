#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# How much of the library the fuzz corpora reach: replays each target's
# corpus (the seeds in fuzz/corpus/TARGET/ and what run.sh kept in
# build-fuzz/corpus/TARGET/) in a build with clang's source-based coverage,
# and prints the line, region and branch coverage of the library's sources,
# of the platform stand-ins and of the lumotool parts a target links.
#
#   fuzz/coverage.sh [TARGET|all]
#
# Builds in $LUMO_COVERAGE_BUILD (default build-fuzz-coverage); reads the
# kept corpus from $LUMO_FUZZ_BUILD (default build-fuzz).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
which_target=${1:-all}
build="${LUMO_COVERAGE_BUILD:-$root/build-fuzz-coverage}"
kept="${LUMO_FUZZ_BUILD:-$root/build-fuzz}/corpus"
flags="-fprofile-instr-generate -fcoverage-mapping"

mkdir -p "$build"
if ! { [ -f "$build/CMakeCache.txt" ] ||
       cmake -S "$root" -B "$build" -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
         -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
         -DLUMO_BUILD_BENCH=OFF -DLUMO_BUILD_EXAMPLES=OFF; } >"$build/build.log" 2>&1; then
  cat "$build/build.log" >&2
  exit 1
fi

names=()
while read -r name _; do names+=("$name"); done < "$build/fuzz/targets.txt"
if [ "$which_target" != all ]; then
  printf '%s\n' "${names[@]}" | grep -qx "$which_target" || { echo "no fuzz target '$which_target'" >&2; exit 2; }
  names=("$which_target")
fi
if ! cmake --build "$build" -j"$(nproc)" --target "${names[@]/#/fuzz_}" >>"$build/build.log" 2>&1; then
  cat "$build/build.log" >&2
  exit 1
fi

for t in "${names[@]}"; do
  dirs=("$here/corpus/$t")
  [ -d "$kept/$t" ] && [ -n "$(ls -A "$kept/$t")" ] && dirs+=("$kept/$t")
  rm -f "$build/$t".profraw
  LLVM_PROFILE_FILE="$build/$t.profraw" "$build/fuzz/fuzz_$t" "${dirs[@]}" 2>"$build/$t.replay.log" ||
    { tail -n 20 "$build/$t.replay.log"; exit 1; }
  llvm-profdata-14 merge -sparse -o "$build/$t.profdata" "$build/$t.profraw"
  echo "== $t: $(tail -n 1 "$build/$t.replay.log")"
  # The program itself holds the lumotool parts it links; the target's own
  # source is left out of the report.
  objects=(-object "$build/src/liblumoboot.so")
  for lib in "$build"/platform/lib*.so; do objects+=(-object "$lib"); done
  llvm-cov-14 report "$build/fuzz/fuzz_$t" "${objects[@]}" -instr-profile="$build/$t.profdata" \
    "$root/src" "$root/platform" "$root/tools" | sed "s|$root/||"
done
