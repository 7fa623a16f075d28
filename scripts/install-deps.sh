#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages a step needs and the machine lacks, then
# returns; the README's commands and CI call it before they build.
#   scripts/install-deps.sh demo   the library, lumotool, lumosh, the demo and the manual pages
#   scripts/install-deps.sh test   the above, plus the test and benchmark libraries and doxygen
#   scripts/install-deps.sh ci     the above, plus valgrind, the cross build and the fuzzers
# As root it runs apt-get itself, otherwise through sudo; a user without sudo
# is told in one line what is missing and what to run as root (exit 2).
set -euo pipefail

profile=${1:-test}
# lumotool's --json, the manual pages (help2man, python3 for the library's)
# and the check that renders them, and lumosh's line editing.
demo=(cmake g++ make pkgconf nlohmann-json3-dev help2man man-db python3 libedit-dev)
test=(libgtest-dev libbenchmark-dev binutils doxygen)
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

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo > /dev/null 2>&1; then
    echo "$0: missing Debian packages: ${missing[*]}; install them as root with: apt-get update && apt-get install -y ${missing[*]}" >&2
    exit 2
  fi
  as_root=(sudo)
fi
echo "installing: ${missing[*]}"
# Through env, as sudo would not pass the variable on.
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
