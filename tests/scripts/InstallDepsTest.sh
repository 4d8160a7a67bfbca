#!/usr/bin/env bash
# Checks scripts/install-deps.sh: it lists every Debian package the configured build
# found its libraries in (and the GL driver and font the headless runs use), it does
# nothing when everything is installed, and it installs only what is missing, through
# sudo when not root, without a question from apt.
# Usage: InstallDepsTest.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1
build=$2
script="$src/scripts/install-deps.sh"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

mapfile -t listed < <("$script" --list)
is_listed() {
  local p
  for p in "${listed[@]}"; do [ "$p" = "$1" ] && return 0; done
  return 1
}

# The file must come from a listed package (any of its owners, the architecture dropped).
owned_by_listed() {
  local file=$1 why=$2 owners o
  if ! owners=$(dpkg-query -S "$file" 2>/dev/null); then
    fail "$why: $file belongs to no package"
    return
  fi
  owners=${owners%%: /*}
  IFS=', ' read -r -a owners <<<"$owners"
  for o in "${owners[@]}"; do is_listed "${o%%:*}" && return; done
  fail "$why: $file comes from ${owners[*]}, which install-deps.sh does not list"
}

# 1. Every pkg-config module the build asks for.
modules=$(sed -n 's/^pkg_check_modules([A-Z0-9_]* REQUIRED IMPORTED_TARGET \(.*\))$/\1/p' \
  "$src/CMakeLists.txt")
[ -n "$modules" ] || fail "no pkg_check_modules line read from CMakeLists.txt"
for m in $modules; do
  dir=$(pkg-config --variable=pcfiledir "$m") || {
    fail "pkg-config does not know $m"
    continue
  }
  owned_by_listed "$dir/$m.pc" "pkg-config module $m"
done

# 2. Every package found by find_package (its config folder or library in the cache).
cache="$build/CMakeCache.txt"
[ -f "$cache" ] || fail "no $cache"
while IFS='=' read -r key value; do
  owned_by_listed "$value" "${key%%:*}"
done < <(grep -E '^([A-Za-z]+_DIR:PATH|OPENSSL_CRYPTO_LIBRARY:FILEPATH)=/' "$cache" |
  grep -v '^Vellomar_' || true)

# 3. What headless runs load: Mesa's EGL and software driver, the CJK font.
for f in /usr/share/glvnd/egl_vendor.d/50_mesa.json /usr/lib/*/dri/swrast_dri.so; do
  [ -e "$f" ] && owned_by_listed "$f" "headless GL"
done
font=$(fc-match -f '%{file}' 'sans-serif:lang=zh-cn')
owned_by_listed "$font" "the CJK font"

# 4. Behaviour, with stand-ins for dpkg-query, apt-get, sudo and id on the PATH.
stubs=$(mktemp -d)
trap 'rm -rf "$stubs"' EXIT
log="$stubs/calls"
cat >"$stubs/dpkg-query" <<'EOF'
#!/usr/bin/env bash
for p in $MISSING; do [ "${@: -1}" = "$p" ] && exit 1; done
printf 'install ok installed'
EOF
cat >"$stubs/apt-get" <<'EOF'
#!/usr/bin/env bash
echo "apt-get $* frontend=${DEBIAN_FRONTEND:-unset} uid=${FAKE_UID}" >>"$CALLS"
EOF
# Like the real one: the command runs as root with a cleaned environment.
cat >"$stubs/sudo" <<'EOF'
#!/usr/bin/env bash
exec env -i PATH="$PATH" CALLS="$CALLS" FAKE_UID=0 "$@"
EOF
cat >"$stubs/id" <<'EOF'
#!/usr/bin/env bash
echo "$FAKE_UID"
EOF
chmod +x "$stubs"/*

run() {  # run UID MISSING [PATH]
  : >"$log"
  env -i PATH="${3:-$stubs:$PATH}" CALLS="$log" FAKE_UID="$1" MISSING="$2" \
    bash "$script" >/dev/null 2>"$stubs/stderr"
}

run 0 "" || fail "exit status $? with everything installed"
[ -s "$log" ] && fail "apt-get was called with everything installed: $(cat "$log")"

run 0 "zip libzip-dev" || fail "exit status $? installing as root"
# Missing packages are asked for in the list's order, the lists refreshed once first.
expected="apt-get update -qq frontend=noninteractive uid=0
apt-get install -y -qq --no-install-recommends zip libzip-dev frontend=noninteractive uid=0"
[ "$(cat "$log")" = "$expected" ] || fail "as root, apt-get was called as:
$(cat "$log")"

run 1000 "unzip" || fail "exit status $? installing through sudo"
if ! grep -q "apt-get install .* unzip frontend=noninteractive uid=0" "$log" ||
  [ "$(grep -c 'apt-get update' "$log")" -ne 1 ]; then
  fail "through sudo, apt-get was called as:
$(cat "$log")"
fi

# No sudo and not root: a message, no apt-get.
nosudo=$(mktemp -d)
cp "$stubs/dpkg-query" "$stubs/apt-get" "$stubs/id" "$nosudo/"
for tool in bash env grep cat dirname; do ln -s "$(command -v $tool)" "$nosudo/$tool"; done
if run 1000 "unzip" "$nosudo"; then fail "succeeded without root or sudo"; fi
grep -q "as root" "$stubs/stderr" || fail "no message without root or sudo: $(cat "$stubs/stderr")"
[ -s "$log" ] && fail "apt-get was called without root or sudo"
rm -rf "$nosudo"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "install-deps.sh: ${#listed[@]} packages listed, every library the build found among them"
