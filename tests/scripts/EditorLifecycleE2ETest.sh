#!/usr/bin/env bash
# The real program headless, as a person moves between the editor's screens.
# "list_back": from the map list a map row is tapped (the map editor opens),
# the back key returns, and the same row tapped again opens the map again: the
# first tap left no long press behind to open the row's options later.
# Usage: EditorLifecycleE2ETest.sh CASE VELLOMAR ASSETS_DIR WORK_DIR
set -uo pipefail
case_name=$1
vellomar=$2
assets=$3
work=$4/editor_lifecycle_$case_name
rm -rf "$work"
mkdir -p "$work"
export VELLOMAR_ROOT=$work/root XDG_DATA_HOME=$work/xdg

run() {
  "$vellomar" --assets "$assets" --fixed-dt 0.02 "$@" >"$work/out" 2>"$work/err"
  status=$?
  if [ "$status" -ne 0 ]; then
    echo "FAIL: exit status $status" >&2
    cat "$work/err" >&2
    exit 1
  fi
}
fail() {
  echo "FAIL: $1" >&2
  cat "$work/out" >&2
  exit 1
}

# Positions are design points of the 720 x 1280 portrait screen.
case $case_name in
  list_back)
    cat >"$work/input.txt" <<'KEYS'
# A project from the template; its map list opens.
20 tap 615 1160
40 tap 360 260
45 text Hero
55 tap 360 567
# The first map's row opens the map editor; back, past the long-press time.
100 tap 300 191
160 back
# The same row again.
220 tap 300 191
KEYS
    run --input "$work/input.txt" --frames 260 --dump-every 20
    # The screen on top in the dump of a frame.
    top_at() {
      awk -v f="frame $1" '$0 == f { on = 1; next } /^frame / { on = 0 }
        on && / running current$/ { print $2 }' "$work/out"
    }
    [ "$(top_at 100)" = MapListUIController ] || fail "no map list at frame 100"
    [ "$(top_at 140)" = MapEditorUIController ] || fail "the tap did not open the map"
    [ "$(top_at 200)" = MapListUIController ] || fail "back did not return to the map list"
    [ "$(top_at 260)" = MapEditorUIController ] ||
      fail "the second tap did not open the map (a stray long press took it)"
    ;;
  *)
    echo "unknown case $case_name" >&2
    exit 2
    ;;
esac
echo "ok"
