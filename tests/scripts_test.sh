#!/usr/bin/env bash
# tools/ensure-packages against stand-ins for dpkg-query, id, sudo and
# apt-get: what it prints, whom it calls and how it ends, for each of the
# machines it meets (everything there, root, a working sudo, a sudo that
# wants a password, no sudo at all, a failing install, one that fails once).
# Then the ./kovral wrapper against stand-ins for cmake and ensure-packages:
# its arguments, a call through a symbolic link, the build messages and a
# checkout it cannot write. Every tool they start gets /dev/null as standard
# input, while the answers piped to ./kovral reach the program.
# Nothing outside the test's own temporary folder is changed: the system
# tools the stand-ins' PATH needs are linked, never made executable through
# the link (chmod would follow it to the system's file).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The script runs from a tree of its own (its log goes to <tree>/build/), with
# a PATH that holds only the stand-ins and the few tools the script uses, so
# that no sudo or apt-get of the machine can be reached. Each stand-in
# appends what it finds on its standard input to $work/stdin.
mkdir -p "$work/tree/tools" "$work/bin"
cp "$root/tools/ensure-packages" "$work/tree/tools/"
for tool in bash cat dirname env grep head mkdir sed; do ln -s "$(command -v "$tool")" "$work/bin/$tool"; done
calls="$work/calls"
stdin_log="$work/stdin"
read_stdin="cat >>\"$stdin_log\""
cat >"$work/bin/dpkg-query" <<EOF
#!/usr/bin/env bash
$read_stdin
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
$read_stdin
echo "apt-get \$* (DEBIAN_FRONTEND=\${DEBIAN_FRONTEND:-})" >>"$calls"
for i in 1 2 3 4 5; do echo "apt progress line \$i"; done
# apt-status holds the statuses of the calls to come, one a line.
status="\$(head -1 "$work/apt-status")"
[ "\$(grep -c '' "$work/apt-status")" -le 1 ] || sed -i 1d "$work/apt-status"
exit "\$status"
EOF
sudo_works="$work/sudo-works"
cat >"$work/sudo" <<EOF
#!/usr/bin/env bash
$read_stdin
echo "sudo \$*" >>"$calls"
[ "\$1" = -n ] || exit 99
shift
if [ ! -e "$sudo_works" ]; then echo "sudo: a password is required" >&2; exit 1; fi
"\$@"
EOF
# Only the stand-ins themselves: the links lead to the system's tools.
chmod +x "$work/bin/dpkg-query" "$work/bin/id" "$work/bin/apt-get" "$work/sudo"

failures=0
fail() {
  echo "FAIL ($case_name): $*"
  echo "  status $status; stdout: $(cat "$work/out")"
  echo "  stderr: $(cat "$work/err")"
  echo "  calls: $(cat "$calls")"
  echo "  read from standard input: $(cat "$stdin_log")"
  failures=$((failures + 1))
}

# run NAME UID SUDO(none|password|works) MISSING APT_STATUSES [ARGUMENTS]
run() {
  case_name="$1" status=0
  echo "$2" >"$work/uid"
  rm -f "$work/bin/sudo" "$sudo_works"
  : >"$calls"
  : >"$stdin_log"
  if [ "$3" != none ]; then cp "$work/sudo" "$work/bin/sudo"; fi
  if [ "$3" = works ]; then touch "$sudo_works"; fi
  tr ' ' '\n' <<<"$4" >"$work/missing"
  tr ' ' '\n' <<<"$5" >"$work/apt-status"
  echo answers | PATH="$work/bin" "$work/tree/tools/ensure-packages" "${@:6}" >"$work/out" 2>"$work/err" ||
    status=$?
  [ ! -s "$work/out" ] || fail "printed on standard output"
  [ ! -s "$stdin_log" ] || fail "dpkg-query, sudo or apt-get read the caller's standard input"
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
{ one_line && grep -q "installing liblapack-dev python3-meshio" "$work/err"; } ||
  fail "not one line naming the packages"
grep -q "^apt-get install -y liblapack-dev python3-meshio (DEBIAN_FRONTEND=noninteractive)$" "$calls" ||
  fail "no install"
! grep -q "^sudo" "$calls" || fail "called sudo as root"
grep -qs "apt progress line 5" "$work/tree/build/packages.log" || fail "apt output not in the log"

# A user with a sudo that works without a password.
run "sudo works" 1000 works "cmake" 0
{ [ "$status" -eq 0 ] && one_line; } || fail "status or not one line"
grep -q "^sudo -n env DEBIAN_FRONTEND=noninteractive apt-get install -y cmake$" "$calls" ||
  fail "no install through sudo"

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

# A broken download is tried once more: one more line, and no failure.
run "install fails once" 0 none "make" "100 0"
[ "$status" -eq 0 ] || fail "status"
grep -q "trying once more" "$work/err" || fail "the retry not said"
[ "$(grep -c "^apt-get update" "$calls")" -eq 2 ] || fail "not tried twice"
grep -q "^apt-get install -y make " "$calls" || fail "no install"

# ---- ./kovral -------------------------------------------------------------
# A checkout with the wrapper, a source, and an ensure-packages that only
# notes its call; the cmake stand-in notes its calls, and its build writes a
# program that tells where it runs and what it read. ensure-packages and cmake
# append what they find on standard input to $work/k/stdin.
kovral_tree() {
  rm -rf "$work/k"
  mkdir -p "$work/k/tree/tools" "$work/k/tree/src" "$work/k/bin" "$work/k/links" "$work/k/here"
  cp "$root/kovral" "$work/k/tree/"
  touch "$work/k/tree/src/main.cpp" "$work/k/tree/CMakeLists.txt"
  printf '#!/usr/bin/env bash\ncat >>"%s"\necho ensure-packages >>"%s"\n' "$work/k/stdin" "$work/k/calls" \
    >"$work/k/tree/tools/ensure-packages"
  cat >"$work/k/bin/cmake" <<EOF
#!/usr/bin/env bash
cat >>"$work/k/stdin"
echo "cmake \$*" >>"$work/k/calls"
if [ "\$1" = --build ]; then
  printf '#!/usr/bin/env bash\necho "program in \$PWD read \$(cat)"\n' >"\$2/kovral"
  chmod +x "\$2/kovral"
fi
EOF
  chmod +x "$work/k/bin/cmake" "$work/k/tree/tools/ensure-packages"
  # The unwritable checkout's user must reach the tree.
  chmod a+rx "$work"
  chmod -R a+rX "$work/k"
  ln -s "$work/k/tree/kovral" "$work/k/links/kovral"
  calls="$work/k/calls"
  stdin_log="$work/k/stdin"
  : >"$calls"
  : >"$stdin_log"
}
# kovral NAME [ARGUMENTS]: the wrapper through the link, from another folder,
# with one line of answers.
kovral() {
  case_name="$1" status=0; shift
  : >"$stdin_log"
  (cd "$work/k/here" && echo answers | PATH="$work/k/bin:$PATH" "$work/k/links/kovral" "$@") \
    >"$work/out" 2>"$work/err" || status=$?
}

kovral_tree
for help in -h --help; do
  kovral "usage, $help" "$help"
  { [ "$status" -eq 0 ] && grep -q "standard input" "$work/out" && grep -q "$work/k/tree/README.md" "$work/out"; } ||
    fail "no usage"
  { [ ! -s "$work/err" ] && [ ! -s "$calls" ]; } || fail "printed on standard error or built"
done
for argument in -x caseB.plt "--help extra"; do
  # shellcheck disable=SC2086  # "--help extra" is two arguments
  kovral "refused argument $argument" $argument
  { [ "$status" -eq 2 ] && [ ! -s "$work/out" ] && grep -q "takes no arguments" "$work/err"; } || fail "not refused"
  [ ! -s "$calls" ] || fail "built"
done

# Through a link: the checkout's own tools and build, run where it is called.
kovral "first build through a link"
[ "$status" -eq 0 ] || fail "status"
grep -qx "program in $work/k/here read answers" "$work/out" ||
  fail "program not run in the caller's folder with the answers"
[ ! -s "$stdin_log" ] || fail "ensure-packages or cmake read the answers"
{ one_line && grep -q "building the program for the first time" "$work/err"; } || fail "first build message"
{ grep -qx ensure-packages "$calls" && grep -q "^cmake --build $work/k/tree/build " "$calls"; } || fail "not built"
kovral "up to date"
{ [ "$status" -eq 0 ] && [ ! -s "$work/err" ]; } || fail "not silent"
touch -d "+1 minute" "$work/k/tree/src/main.cpp"
kovral "a source changed"
{ [ "$status" -eq 0 ] && one_line && grep -q "a source changed since the last build; rebuilding" "$work/err"; } ||
  fail "rebuild message"
grep -qx "program in $work/k/here read answers" "$work/out" || fail "answers did not reach the program"
[ ! -s "$stdin_log" ] || fail "cmake read the answers"

# A checkout the user cannot write (as root: run as nobody): the folder
# named, status 2, nothing installed or built.
kovral_tree
as_user=()
if [ "$(id -u)" -eq 0 ]; then as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups); fi
chmod -R a-w "$work/k/tree"
case_name="unwritable checkout" status=0
(cd "$work/k/here" && PATH="$work/k/bin:$PATH" "${as_user[@]}" "$work/k/links/kovral" </dev/null) \
  >"$work/out" 2>"$work/err" || status=$?
chmod -R u+w "$work/k/tree"
{ [ "$status" -eq 2 ] && grep -q "the build folder $work/k/tree/build cannot be written" "$work/err"; } ||
  fail "not refused with the folder named"
[ ! -s "$calls" ] || fail "went on to build"

[ "$failures" -eq 0 ] || exit 1
echo "ensure-packages and kovral: all cases pass"
