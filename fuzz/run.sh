#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs fuzz targets with libFuzzer for a given time.
#
#   fuzz/run.sh TARGET SECONDS [libFuzzer options...]
#   fuzz/run.sh all SECONDS [libFuzzer options...]
#
# Builds the instrumented programs first (clang 14, -fsanitize=fuzzer with
# AddressSanitizer and UndefinedBehaviorSanitizer) in $LUMO_FUZZ_BUILD
# (default build-fuzz). "all" runs every target, $LUMO_FUZZ_JOBS at a time
# (default: the number of cores). Each target starts from its seeds in
# fuzz/corpus/TARGET/, which it only reads; what it finds new goes to
# BUILD/corpus/TARGET/ and is kept for the next run; fuzz/dict/TARGET.dict,
# where there is one, is passed with -dict=. A crash, a failed
# property, a timeout or a leak is written to BUILD/findings/TARGET/ and
# makes the script fail. Copy such an input into fuzz/corpus/TARGET/ as
# fault-WHAT (and write a regression test) once it is fixed.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"

if [ $# -lt 2 ]; then
  sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
fi
which_target=$1
seconds=$2
shift 2

build="${LUMO_FUZZ_BUILD:-$root/build-fuzz}"
jobs="${LUMO_FUZZ_JOBS:-$(nproc)}"
cc="${LUMO_FUZZ_CC:-clang-14}"
cxx="${LUMO_FUZZ_CXX:-clang++-14}"

mkdir -p "$build"
if ! { [ -f "$build/CMakeCache.txt" ] ||
       cmake -S "$root" -B "$build" -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
         -DLUMO_FUZZ=ON -DLUMO_BUILD_TESTS=OFF -DLUMO_BUILD_BENCH=OFF -DLUMO_BUILD_EXAMPLES=OFF; } \
     >"$build/build.log" 2>&1 ||
   ! cmake --build "$build" -j"$jobs" >>"$build/build.log" 2>&1; then
  cat "$build/build.log" >&2
  echo "building the fuzz targets failed" >&2
  exit 1
fi

mapfile -t lines < "$build/fuzz/targets.txt"
declare -A max_len=()
names=()
for line in "${lines[@]}"; do
  read -r name len <<<"$line"
  names+=("$name")
  max_len[$name]=$len
done
if [ "$which_target" = all ]; then
  selected=("${names[@]}")
elif [ -n "${max_len[$which_target]:-}" ]; then
  selected=("$which_target")
else
  echo "no fuzz target '$which_target' (have: ${names[*]})" >&2
  exit 2
fi

run_one() {
  local t=$1
  shift
  local work="$build/corpus/$t" findings="$build/findings/$t" log="$build/logs/$t.log"
  mkdir -p "$work" "$findings" "$(dirname "$log")"
  # A target's dictionary (fuzz/dict/TARGET.dict), where it has one, gives
  # libFuzzer the tokens of its input language.
  local dict=()
  [ -f "$here/dict/$t.dict" ] && dict=(-dict="$here/dict/$t.dict")
  # -rss_limit_mb and -timeout turn runaway memory or time into findings.
  "$build/fuzz/fuzz_$t" "$work" "$here/corpus/$t" \
    -max_total_time="$seconds" -max_len="${max_len[$t]}" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$findings/" -print_final_stats=1 "${dict[@]}" "$@" >"$log" 2>&1
}

summary() {
  local t=$1 rc=$2 log="$build/logs/$1.log"
  local execs cov ft corpus
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  cov=$(grep -Eo 'cov: [0-9]+' "$log" | tail -n 1 | cut -d' ' -f2)
  ft=$(grep -Eo 'ft: [0-9]+' "$log" | tail -n 1 | cut -d' ' -f2)
  corpus=$(find "$build/corpus/$t" -type f | wc -l)
  printf '%-16s %s  execs %s  cov %s  ft %s  corpus %s kept + %s in fuzz/corpus\n' "$t" \
    "$([ "$rc" = 0 ] && echo ok || echo "FAILED ($rc)")" "${execs:-?}" "${cov:-?}" "${ft:-?}" \
    "$corpus" "$(find "$here/corpus/$t" -type f | wc -l)"
}

declare -A pid_of=()
status=0
for t in "${selected[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
    wait -n || true
  done
  run_one "$t" "$@" &
  pid_of[$t]=$!
done

echo "fuzzing ${selected[*]} for ${seconds}s each"
results=()
for t in "${selected[@]}"; do
  rc=0
  wait "${pid_of[$t]}" || rc=$?
  results+=("$(summary "$t" "$rc")")
  if [ "$rc" != 0 ]; then
    status=1
    echo "---- $t: last lines of $build/logs/$t.log"
    tail -n 40 "$build/logs/$t.log"
    ls -l "$build/findings/$t"
  fi
done
printf '%s\n' "${results[@]}"
exit $status
