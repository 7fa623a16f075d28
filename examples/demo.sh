#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The README's demo: builds the example tree image with lumotool, checks it,
# shows part of its dump and its DOT graph, lists some VSANs, parses a URI,
# compares the two example configurations, and runs a short scripted lumosh
# session on the image. Usage: examples/demo.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
tool=$build/tools/lumotool/lumotool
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

lumosh=$build/tools/lumosh/lumosh
[ -x "$lumosh" ] || { echo "demo: $lumosh not found; build first (see README)" >&2; exit 2; }
session='show vsan permitted
sh run | include ^interface
show running-config diff examples/startup.cfg | begin ntp
show vsan 30 membership
show interfce brief
show vsan ?
configure terminal
vsan database
vsan 10 name production
end'
printf '\n$ lumosh --tree %s --config examples/running.cfg --vsans 1-20 --user admin <<EOF\n%s\nEOF\n' \
  "$build/switch.par" "$session"
status=0
(cd "$here/.." && "$lumosh" --tree "$build/switch.par" --config examples/running.cfg --vsans 1-20 --user admin 2>&1 \
  <<< "$session") || status=$?
echo "(exit status $status: that of the last command, 0 served, 1 refused or failed)"
