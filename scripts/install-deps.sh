#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages a step needs and the machine lacks, then
# returns; the README's commands and CI call it before they build.
#   scripts/install-deps.sh demo   the library, lumotool, lumosh and the demo
#   scripts/install-deps.sh test   the above, plus the test and benchmark libraries and doxygen
#   scripts/install-deps.sh ci     the above, plus valgrind, the cross build and the fuzzers
set -euo pipefail

profile=${1:-test}
# lumotool's --json, the manual pages and the check that renders them, and
# lumosh's line editing.
demo=(cmake g++ make pkgconf nlohmann-json3-dev help2man man-db libedit-dev)
test=(libgtest-dev libgmock-dev libbenchmark-dev binutils doxygen python3)
ci=(valgrind googletest g++-powerpc-linux-gnu qemu-user clang-14 libclang-rt-14-dev)

case "$profile" in
  demo) packages=("${demo[@]}") ;;
  test) packages=("${demo[@]}" "${test[@]}") ;;
  ci) packages=("${demo[@]}" "${test[@]}" "${ci[@]}") ;;
  *) echo "usage: $0 demo|test|ci" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq "${missing[@]}"
