#!/usr/bin/env bash
# tools/ensure-packages against stand-ins for dpkg-query, id, sudo and
# apt-get: what it prints, whom it calls and how it ends, for each of the
# machines it meets (everything there, root, a working sudo, a sudo that
# wants a password, no sudo at all, a failing install).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The script runs from a tree of its own (its log goes to <tree>/build/), with
# a PATH that holds only the stand-ins and the few tools the script uses, so
# that no sudo or apt-get of the machine can be reached.
mkdir -p "$work/tree/tools" "$work/bin"
cp "$root/tools/ensure-packages" "$work/tree/tools/"
for tool in bash cat dirname env grep mkdir; do ln -s "$(command -v "$tool")" "$work/bin/$tool"; done
calls="$work/calls"
cat >"$work/bin/dpkg-query" <<EOF
#!/usr/bin/env bash
# The last argument is the package; those listed in missing are not installed.
if grep -qx -- "\${!#}" "$work/missing"; then echo "dpkg-query: no packages found matching \${!#}" >&2; exit 1; fi
printf 'install ok installed'
EOF
cat >"$work/bin/id" <<EOF
#!/usr/bin/env bash
cat "$work/uid"
EOF
cat >"$work/bin/apt-get" <<EOF
#!/usr/bin/env bash
echo "apt-get \$* (DEBIAN_FRONTEND=\${DEBIAN_FRONTEND:-})" >>"$calls"
for i in 1 2 3 4 5; do echo "apt progress line \$i"; done
exit "\$(cat "$work/apt-status")"
EOF
sudo_works="$work/sudo-works"
cat >"$work/sudo" <<EOF
#!/usr/bin/env bash
echo "sudo \$*" >>"$calls"
[ "\$1" = -n ] || exit 99
shift
if [ ! -e "$sudo_works" ]; then echo "sudo: a password is required" >&2; exit 1; fi
"\$@"
EOF
chmod +x "$work/bin/"* "$work/sudo"

failures=0
fail() {
  echo "FAIL ($case_name): $*"
  echo "  status $status; stdout: $(cat "$work/out")"
  echo "  stderr: $(cat "$work/err")"
  echo "  calls: $(cat "$calls")"
  failures=$((failures + 1))
}

# run NAME UID SUDO(none|password|works) MISSING APT_STATUS [ARGUMENTS]
run() {
  case_name="$1" status=0
  echo "$2" >"$work/uid"
  rm -f "$work/bin/sudo" "$sudo_works"
  : >"$calls"
  if [ "$3" != none ]; then cp "$work/sudo" "$work/bin/sudo"; fi
  if [ "$3" = works ]; then touch "$sudo_works"; fi
  tr ' ' '\n' <<<"$4" >"$work/missing"
  echo "$5" >"$work/apt-status"
  PATH="$work/bin" "$work/tree/tools/ensure-packages" "${@:6}" >"$work/out" 2>"$work/err" || status=$?
  [ ! -s "$work/out" ] || fail "printed on standard output"
}
one_line() { [ "$(grep -c '' "$work/err")" -eq 1 ]; }

# Everything there: silent, nothing called, also for a user without sudo.
for uid in 0 1000; do
  run "nothing missing, uid $uid" "$uid" none "" 0 --test
  [ "$status" -eq 0 ] || fail "status"
  [ ! -s "$work/err" ] || fail "printed on standard error"
  [ ! -s "$calls" ] || fail "called sudo or apt-get"
done

# The program's command needs no test package.
run "test packages missing, program's command" 1000 none "libgtest-dev clang python3-meshio" 0
{ [ "$status" -eq 0 ] && [ ! -s "$work/err" ] && [ ! -s "$calls" ]; } || fail "not silent"

# Root: one line naming the packages, apt-get called directly, its output in the log.
run "root" 0 none "liblapack-dev python3-meshio" 0 --test
[ "$status" -eq 0 ] || fail "status"
{ one_line && grep -q "installing liblapack-dev python3-meshio" "$work/err"; } || fail "not one line naming the packages"
grep -q "^apt-get install -y liblapack-dev python3-meshio (DEBIAN_FRONTEND=noninteractive)$" "$calls" || fail "no install"
! grep -q "^sudo" "$calls" || fail "called sudo as root"
grep -qs "apt progress line 5" "$work/tree/build/packages.log" || fail "apt output not in the log"

# A user with a sudo that works without a password.
run "sudo works" 1000 works "cmake" 0
{ [ "$status" -eq 0 ] && one_line; } || fail "status or not one line"
grep -q "^sudo -n env DEBIAN_FRONTEND=noninteractive apt-get install -y cmake$" "$calls" || fail "no install through sudo"

# A user without sudo, or with a sudo that wants a password: the missing
# packages and the install command, a failure, and no apt-get.
for sudo in none password; do
  run "user, sudo $sudo" 1000 "$sudo" "g++ liblapack-dev" 0
  [ "$status" -ne 0 ] || fail "status 0"
  grep -q "missing packages: g++ liblapack-dev$" "$work/err" || fail "missing packages not named"
  grep -q " apt-get install -y g++ liblapack-dev$" "$work/err" || fail "no install command"
  ! grep -q "apt-get" "$calls" || fail "called apt-get"
done

# A failing install shows apt's output and fails.
run "install fails" 0 none "make" 100
[ "$status" -ne 0 ] || fail "status 0"
grep -q "apt progress line 5" "$work/err" || fail "apt output not shown"

[ "$failures" -eq 0 ] || exit 1
echo "ensure-packages: all cases pass"
