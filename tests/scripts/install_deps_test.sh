#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs scripts/install-deps.sh against stand-ins of dpkg-query, apt-get, id
# and sudo, on a PATH that holds nothing else, so it runs the same as root
# (as CI does) and as any user: the stand-in id gives the user, dpkg-query
# answers from a list of installed packages, apt-get and sudo only record
# how they were called. Usage: install_deps_test.sh SOURCE_DIR
set -euo pipefail
script=$1/scripts/install-deps.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/lumo-install-deps.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "install-deps: $*" >&2; exit 1; }

bin=$work/bin
mkdir "$bin"
for tool in grep env; do
  ln -s "$(command -v "$tool")" "$bin/$tool"
done
cat > "$bin/id" <<'STUB'
#!/bin/sh
[ "$1" = -u ] && echo "$FAKE_UID"
STUB
cat > "$bin/dpkg-query" <<'STUB'
#!/bin/sh
for p; do :; done
grep -qx -- "$p" "$FAKE_INSTALLED" && printf 'install ok installed'
STUB
cat > "$bin/apt-get" <<'STUB'
#!/bin/sh
echo "apt-get $* DEBIAN_FRONTEND=$DEBIAN_FRONTEND" >> "$FAKE_LOG"
STUB
# sudo in a folder of its own, on the PATH only when the user has it.
sudo_bin=$work/sudo-bin
mkdir "$sudo_bin"
cat > "$sudo_bin/sudo" <<'STUB'
#!/bin/sh
echo sudo >> "$FAKE_LOG"
exec "$@"
STUB
chmod +x "$bin"/* "$sudo_bin/sudo"
bash_path=$(command -v bash)

# run UID SUDO(yes|no) INSTALLED... -- PROFILE: sets status, out, err, log.
run() {
  local uid=$1 sudo=$2
  shift 2
  : > "$work/installed"
  while [ "$1" != -- ]; do echo "$1" >> "$work/installed"; shift; done
  shift
  local path=$bin
  [ "$sudo" = yes ] && path=$bin:$sudo_bin
  : > "$work/log"
  status=0
  env -i PATH="$path" FAKE_UID="$uid" FAKE_INSTALLED="$work/installed" FAKE_LOG="$work/log" \
    "$bash_path" "$script" "$@" > "$work/out" 2> "$work/err" || status=$?
  out=$(cat "$work/out") err=$(cat "$work/err") log=$(cat "$work/log")
}

demo=(cmake g++ make pkgconf nlohmann-json3-dev help2man man-db python3 libedit-dev)

echo "-- nothing missing: nothing run, as root or not"
for uid in 0 1000; do
  run "$uid" no "${demo[@]}" -- demo
  [ "$status" -eq 0 ] && [ -z "$out$err$log" ] || fail "uid $uid, nothing missing: status $status, '$out' '$err' '$log'"
done

echo "-- root installs what is missing, without sudo"
run 0 no "${demo[@]/help2man}" -- demo
[ "$status" -eq 0 ] || fail "root: status $status: $err"
[ "$log" = "apt-get update -qq DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq help2man DEBIAN_FRONTEND=noninteractive" ] || fail "root ran: $log"

echo "-- a user with sudo installs through it"
run 1000 yes "${demo[@]/help2man}" -- demo
[ "$status" -eq 0 ] || fail "user with sudo: status $status: $err"
[ "$log" = "sudo
apt-get update -qq DEBIAN_FRONTEND=noninteractive
sudo
apt-get install -y -qq help2man DEBIAN_FRONTEND=noninteractive" ] || fail "user with sudo ran: $log"

echo "-- a user without sudo is told what to run as root"
run 1000 no cmake g++ -- test
[ "$status" -eq 2 ] || fail "user without sudo: status $status, not 2"
[ -z "$log$out" ] || fail "user without sudo ran '$log', printed '$out'"
[ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || fail "user without sudo: more than one line: $err"
missing="make pkgconf nlohmann-json3-dev help2man man-db python3 libedit-dev libgtest-dev libbenchmark-dev binutils doxygen"
case $err in
  *"missing Debian packages: $missing; "*"as root"*"apt-get install -y $missing") ;;
  *) fail "user without sudo was told: $err" ;;
esac

echo "-- an unknown profile"
run 0 no -- everything
[ "$status" -eq 2 ] && [ -z "$log" ] && [[ $err == usage:* ]] || fail "unknown profile: status $status, '$err'"
echo "install-deps.sh checked"
