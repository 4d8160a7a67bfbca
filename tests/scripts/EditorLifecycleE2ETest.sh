#!/usr/bin/env bash
# The real program headless, as a person moves between the editor's screens.
# "list_back": from the map list a map row is tapped (the map editor opens),
# the back key returns, and the same row tapped again opens the map again: the
# first tap left no long press behind to open the row's options later.
# "event_back_keeps": in the event editor a name is typed; the back key ends
# the typing, asks before it would drop the edit, and a third back answers
# "stay"; confirming puts the typed name on the map.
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

# The screen on top in the dump of a frame.
top_at() {
  awk -v f="frame $1" '$0 == f { on = 1; next } /^frame / { on = 0 }
    on && / running current$/ { print $2 }' "$work/out"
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
    [ "$(top_at 100)" = MapListUIController ] || fail "no map list at frame 100"
    [ "$(top_at 140)" = MapEditorUIController ] || fail "the tap did not open the map"
    [ "$(top_at 200)" = MapListUIController ] || fail "back did not return to the map list"
    [ "$(top_at 260)" = MapEditorUIController ] ||
      fail "the second tap did not open the map (a stray long press took it)"
    ;;
  event_back_keeps)
    cat >"$work/input.txt" <<'KEYS'
# A project from the template and a new map with the dialog's defaults.
20 tap 615 1160
40 tap 360 260
45 text Hero
55 tap 360 567
100 tap 663 56
140 tap 360 1167
# The event layer; a tap on a free cell opens the event editor.
200 tap 372 160
215 tap 515 380
# The name field, a few letters, then the back key three times.
260 tap 260 56
270 text Gate
290 back
320 back
350 back
# Confirm.
380 tap 663 56
KEYS
    run --input "$work/input.txt" --frames 420 --dump-every 10
    [ "$(top_at 250)" = EventEditorUIController ] || fail "no event editor at frame 250"
    [ "$(top_at 310)" = EventEditorUIController ] || fail "back in the field left the editor"
    grep -A200 '^frame 340$' "$work/out" | sed '/^frame 350$/q' |
      grep -q NormalDialogUIController || fail "the second back did not ask"
    [ "$(top_at 370)" = EventEditorUIController ] || fail "the third back did not keep the editor"
    python3 - "$work/root/Hero/data/map3.json" <<'PY' || fail "map3.json"
import json, sys
m = json.load(open(sys.argv[1]))
names = [e["Name"] for e in m["MapEventList"]]
if not any("Gate" in n for n in names):
    print("FAIL: the map's events are", names, file=sys.stderr)
    sys.exit(1)
PY
    ;;
  *)
    echo "unknown case $case_name" >&2
    exit 2
    ;;
esac
echo "ok"
