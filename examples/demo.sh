#!/usr/bin/env bash
# The README's demo: builds the example tree image with lumotool, checks it,
# shows part of its dump and its DOT graph, lists some VSANs, parses a URI and
# compares the two example configurations. Usage: examples/demo.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
tool=$build/tools/lumotool
[ -x "$tool" ] || { echo "demo: $tool not found; build first (see README)" >&2; exit 2; }
run() { printf '\n$ lumotool %s\n' "$*"; "$tool" "$@"; }

run tree build "$here/switch.tree" -o "$build/switch.par"
run tree check "$build/switch.par"
printf '\n$ lumotool tree dump %s > %s   (its first lines, cut at 160 characters:)\n' "$build/switch.par" "$build/switch.dump"
"$tool" tree dump "$build/switch.par" > "$build/switch.dump"
head -4 "$build/switch.dump" | cut -c1-160
printf '\n$ lumotool tree dot %s > %s\n' "$build/switch.par" "$build/switch.dot"
"$tool" tree dot "$build/switch.par" > "$build/switch.dot"
echo "(DOT graph written to $build/switch.dot; render it with: dot -Tsvg $build/switch.dot -o switch.svg)"
run vsans 1-3,5,10-20,4094
run uri 'scp://admin:secret@10.0.0.1:22/images/boot.bin'
status=0
run diff "$here/startup.cfg" "$here/running.cfg" || status=$?
echo "(exit status $status: 0 same, 1 differ, 2 trouble)"
