#!/usr/bin/env bash
# The real program headless, as a person edits a map: from the empty project
# list a project is made from the template, a new 10 x 10 map is created and
# opened, strokes are painted with the pen on layer 1 and with the pen and the
# rectangle on layer 2, the last stroke is undone, an event is placed through
# the event editor, the wheel zooms, test play starts, the hero walks and test
# play is closed; the program ends. Started again, the project opens on the
# same map: the strokes that survived the undo and the event are there.
# The case "passability" blocks the grass tile on the tileset page (reached
# from the map editor's settings button through the page list) and shows the
# hero stopped by it in test play.
# The case "quit" ends a test play with the quit-game operation of an event.
# Usage: MapEditorE2ETest.sh VELLOMAR ASSETS_DIR WORK_DIR [edit|passability|quit]
set -uo pipefail
vellomar=$1
case_name=${4:-edit}
work=$3/map_editor_$case_name
rm -rf "$work"
mkdir -p "$work"
export VELLOMAR_ROOT=$work/root XDG_DATA_HOME=$work/xdg

run() {
  "$vellomar" --fixed-dt 0.02 "$@" >"$work/out" 2>"$work/err"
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
if [ "$case_name" = passability ]; then
  cat >"$work/pass.txt" <<'KEYS'
# A project from the template; its first map opens in the map editor.
20 tap 615 1160
40 tap 360 260
45 text Hero
55 tap 360 567
100 tap 300 191
# The settings button opens the database; the page list, its tileset row.
150 tap 663 56
200 tap 584 56
240 tap 279 507
# The grass tile (the grid's first) becomes blocked; back to the map.
290 tap 45 557
310 tap 56 56
# Test play: a new game, the left arrow held for over 3 s.
360 tap 569 56
420 keydown Return
421 keyup Return
460 keydown Left
620 keyup Left
KEYS
  run --input "$work/pass.txt" --frames 640 --dump-every 20
  grep -q "TilesetUIController running current" "$work/out" || fail "no tileset page"
  grep -q "GameRunUICtrl running current" "$work/out" || fail "test play never ran"
  # The hero walks the path from (10, 7) and stops at its end, cell (8, 7):
  # the grass beyond is blocked (the template's tileset lets it pass).
  last=$(grep '^actor 0 pos' "$work/out" | tail -1)
  case "$last" in
    *" cell 148 facing 1 state idle"*) ;;
    *) fail "the hero was not stopped by the grass: $last" ;;
  esac
  python3 - "$work/root/Hero/data/tilesets.json" <<'PY' || fail "tilesets.json"
import base64, json, sys
t = json.load(open(sys.argv[1]))["tilesetList"][0]
sys.exit(0 if base64.b64decode(t["c1"])[0] == 15 else 1)
PY
  echo "ok"
  exit 0
fi

if [ "$case_name" = quit ]; then
  # A project from the template, whose village sign, once the map is entered,
  # waits 10 frames and quits the game.
  printf '20 tap 615 1160\n40 tap 360 260\n45 text Hero\n55 tap 360 567\n' >"$work/make.txt"
  run --input "$work/make.txt" --frames 90
  python3 - "$work/root/Hero/data/map0.json" <<'PY' || fail "map0.json"
import json, sys
path = sys.argv[1]
m = json.load(open(path))
sign = next(e for e in m["MapEventList"] if e["Name"] == "Sign")
page = sign["PageList"][0]
page["Execute"] = 3
page["CommandList"] = [{"layer": 0, "type": "MoreModel", "parm": [0, 10, 0]},
                       {"layer": 0, "type": "SysEveModel", "operate": 8},
                       {"layer": 0, "type": "AddModel"}]
json.dump(m, open(path, "w"), ensure_ascii=False)
PY
  # The project, its first map, test play, a new game: the quit ends the test
  # play and the map editor is back, no longer in test play.
  printf '20 tap 360 240\n70 tap 300 191\n120 tap 569 56\n180 keydown Return\n181 keyup Return\n' \
    >"$work/quit.txt"
  run --input "$work/quit.txt" --frames 300 --dump-every 5
  grep -q "GameRunUICtrl running current" "$work/out" || fail "test play never ran"
  grep -qx "test play 1" "$work/out" || fail "test play was never on"
  # The last dump: from its first section on.
  awk '/^\[engine\]/ { block = "" } { block = block $0 "\n" } END { printf "%s", block }' \
    "$work/out" >"$work/last"
  grep -q "MapEditorUIController running current" "$work/last" || fail "not back in the map editor"
  grep -q "GameRunUICtrl" "$work/last" && fail "the game's screens are still there"
  grep -qx "test play 0" "$work/last" || fail "still in test play"
  echo "ok"
  exit 0
fi

cat >"$work/edit.txt" <<'KEYS'
# The project list's add button, the name, create: the project's map list.
20 tap 615 1160
40 tap 360 260
45 text Hero
55 tap 360 567
# A new map with the dialog's defaults; creating it opens it.
100 tap 663 56
140 tap 360 1167
# Layer 1, the pen: a palette tile and a stroke along a row.
200 tap 134 780
210 drag 60 260 400 260 10
# Layer 2: another tile and a stroke; a tap on the current layer opens the
# tools: the rectangle over 3 x 3 cells, then one more that is undone.
230 tap 164 160
240 tap 225 870
250 drag 60 400 300 400 6
265 tap 164 160
275 tap 275 160
285 drag 420 540 560 640 6
300 drag 60 680 200 680 4
315 tap 665 160
# The event layer: a tap on a free cell opens the event editor; confirm.
330 tap 372 160
345 tap 515 380
380 tap 663 56
# The wheel over the map zooms in.
395 move 0 360 330
397 wheel 3
# Test play: a new game, the hero walks left, the close button ends it.
410 tap 569 56
470 keydown Return
471 keyup Return
510 keydown Left
545 keyup Left
560 tap 568 64
KEYS
run --input "$work/edit.txt" --frames 600 --dump-every 10
grep -q "MapEditorUIController running current" "$work/out" || fail "no map editor"
grep -q "GameRunUICtrl running current" "$work/out" || fail "test play never ran"
# The hero walked about two cells (0.7 s at 3 cells a second) from x 10.5.
awk '/^actor 0 pos/ { split($4, p, ","); if (p[1] < 9.0) walked = 1 } END { exit !walked }' \
  "$work/out" || fail "the hero did not walk"
# Back from test play on the same map, with the camera as it was left.
last=$(grep '^map ' "$work/out" | tail -1)
[ "$last" = "map 3 camera 5.068,-9.000 size 8.500 layer 3 events 1" ] ||
  fail "after test play: $last"
tail -40 "$work/out" | grep -q "2 MapEditorUIController running current" ||
  fail "test play did not return to the map editor"

# Ending the program wrote the map: exactly the strokes that survived.
python3 - "$work/root/Hero/data/map3.json" <<'PY' || exit 1
import json, sys
m = json.load(open(sys.argv[1]))
want = [[-1, 30, 1, 6, -1, 64],
        [-1, 50, 10, 5, -1, 20, 10, 3, -1, 7, 10, 3, -1, 7, 10, 3, -1, 2],
        [-1, 100]]
events = [(e["Id"], e["Pos"], e["Name"]) for e in m["MapEventList"]]
if m["md"] != want or events != [(1, 57, "Ev001")]:
    print("FAIL: the map file holds", m["md"], events, file=sys.stderr)
    sys.exit(1)
PY

# Started again: the project, then its new map.
printf '20 tap 360 240\n70 tap 300 533\n' >"$work/again.txt"
run --input "$work/again.txt" --frames 120 --dump --screenshot "$work/../map-editor-again.png"
grep -q "2 MapEditorUIController running current" "$work/out" || fail "the map did not open"
grep -q "^map 3 .* events 1$" "$work/out" || fail "the event is not on the map"
echo "ok"
