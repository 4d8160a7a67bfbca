#!/usr/bin/env bash
# The map editor's end-to-end run as a person meets it: the real program in a
# real X11 window of a virtual X server, driven through that server with
# xdotool (mouse clicks and drags, the wheel, keys, typed text), in real time.
# A project is made from the template, a new map is painted on two layers
# with an undo, an event is placed, test play starts, the hero walks, test
# play ends and the window is closed; started again, the map holds the strokes.
# Usage: MapEditorX11E2ETest.sh VELLOMAR ASSETS_DIR WORK_DIR
set -uo pipefail
vellomar=$1
work=$3/map_editor_x11
rm -rf "$work"
mkdir -p "$work"
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/install-deps.sh)" >&2; exit 1; }
done
export VELLOMAR_ROOT=$work/root XDG_DATA_HOME=$work/xdg SDL_VIDEODRIVER=x11

# A display of our own, its number free at this moment.
display=$((90 + RANDOM % 400))
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
export DISPLAY=:$display
program=
cleanup() {
  [ -n "$program" ] && kill "$program" 2>/dev/null
  kill "$xvfb" 2>/dev/null
}
trap cleanup EXIT
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

fail() {
  echo "FAIL: $1" >&2
  tail -60 "$work/out" >&2
  cat "$work/err" >&2
  exit 1
}
start() {
  "$vellomar" "$@" >"$work/out" 2>"$work/err" &
  program=$!
  window=$(xdotool search --sync --pid "$program" | head -1)
  [ -n "$window" ] || fail "no window"
  read -r width height < <(xdotool getwindowgeometry --shell "$window" |
    awk -F= '/WIDTH/{w=$2} /HEIGHT/{h=$2} END{print w, h}')
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  sleep 1
}
# Design points (720 x 1280) to the window's pixels.
px() { awk -v v="$1" -v s="$2" 'BEGIN { printf "%d", v * s / 720 }'; }
py() { awk -v v="$1" -v s="$2" 'BEGIN { printf "%d", v * s / 1280 }'; }
move() { xdotool mousemove --window "$window" "$(px "$1" "$width")" "$(py "$2" "$height")"; }
click() {
  move "$1" "$2"
  sleep 0.1
  xdotool click 1
  sleep "${3:-0.6}"
}
drag() {  # X1 Y1 X2 Y2: pressed, moved in steps, let go
  move "$1" "$2"
  sleep 0.1
  xdotool mousedown 1
  sleep 0.1
  for i in 1 2 3 4 5 6 7 8; do
    move $(($1 + ($3 - $1) * i / 8)) $(($2 + ($4 - $2) * i / 8))
    sleep 0.05
  done
  xdotool mouseup 1
  sleep 0.4
}
stopped() {  # the window closed as a person closes it
  kill -TERM "$program"
  wait "$program"
  status=$?
  program=
  [ "$status" -eq 0 ] || fail "exit status $status"
}

start --dump-every 20
click 615 1160          # the project list's add button
click 360 260 0.3       # the name field, typed into
xdotool type --delay 60 "Hero"
sleep 0.3
click 360 567 1.5       # create: the project's map list
click 663 56 1          # a new map
click 360 1167 1.5      # created with the defaults, and opened
click 134 780 0.4       # layer 1: a palette tile, a stroke
drag 60 260 400 260
click 164 160 0.4       # layer 2: another tile, a stroke
click 225 870 0.4
drag 60 400 300 400
click 164 160 0.5       # the tools: the rectangle, one, then another undone
click 275 160 0.5
drag 420 540 560 640
drag 60 680 200 680
click 665 160 0.5
click 372 160 0.5       # the event layer: an event through the event editor
click 515 380 1.2
click 663 56 1
move 360 330
sleep 0.2
xdotool click 4         # the wheel, away from the user: zoom in
sleep 0.5
click 569 56 2.5        # test play: the title
xdotool key --window "$window" Return
sleep 1.5
xdotool keydown --window "$window" Left
sleep 0.7
xdotool keyup --window "$window" Left
sleep 1
click 568 64 1.5        # test play's close button
stopped

grep -q "GameRunUICtrl running current" "$work/out" || fail "test play never ran"
awk '/^actor 0 pos/ { split($4, p, ","); if (p[1] < 10.0) walked = 1 } END { exit !walked }' \
  "$work/out" || fail "the hero did not walk"
tail -40 "$work/out" | grep -q "2 MapEditorUIController running current" ||
  fail "test play did not return to the map editor"
grep '^map 3 ' "$work/out" | tail -1 | grep -q 'size 8.500 layer 3 events 1$' ||
  fail "the camera or the event after test play"

# What the window's close wrote: the two layers' strokes, the rectangle, no
# undone stroke, and the event.
python3 - "$work/root/Hero/data/map3.json" <<'PY' || fail "the map file"
import json, sys
m = json.load(open(sys.argv[1]))
cells = [[], [], []]
for layer, pairs in enumerate(m["md"]):
    for tile, count in zip(pairs[::2], pairs[1::2]):
        cells[layer] += [tile] * count
painted = [sum(1 for t in layer if t >= 0) for layer in cells]
events = [(e["Id"], e["Name"]) for e in m["MapEventList"]]
print("layers", m["md"], "events", events, file=sys.stderr)
two = cells[1]
stroke = sum(1 for i in range(50, 60) if two[i] >= 0)
rectangle = sum(1 for r in (7, 8, 9) for c in (5, 6, 7, 8) if two[r * 10 + c] >= 0)
undone = [two[r * 10 + c] for r in (8, 9) for c in (0, 1, 2)]
# A stroke on layer 1; a stroke and a rectangle on layer 2, where the undone
# stroke left nothing; layer 3 untouched.
ok = (painted[0] >= 3 and stroke >= 3 and rectangle >= 6 and set(undone) == {-1}
      and painted[2] == 0 and events == [(1, "Ev001")])
sys.exit(0 if ok else 1)
PY

# Started again: the project, its new map, the window's own screenshot at
# the last frame. Each tap waits for its screen in the periodic dump (the map
# list backs the project up as it opens, which takes a while on a busy machine).
wait_for() {  # TEXT SECONDS
  for _ in $(seq $(($2 * 10))); do
    grep -q "$1" "$work/out" && return 0
    sleep 0.1
  done
  fail "waited in vain for \"$1\""
}
start --frames 1200 --dump-every 15 --screenshot "$work/../map-editor-x11.png"
wait_for "0 ProjectListUIController running current" 30
click 360 240 0.5
wait_for "1 MapListUIController running current" 60
sleep 1
click 300 533 0.5
wait_for "2 MapEditorUIController running current" 30
wait "$program"
status=$?
program=
[ "$status" -eq 0 ] || fail "exit status $status"
grep -q "2 MapEditorUIController running current" "$work/out" || fail "the map did not open"
grep -q "^map 3 .* events 1$" "$work/out" || fail "the event is not on the map"
echo "ok"
