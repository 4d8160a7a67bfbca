#!/usr/bin/env bash
# The seams outside checks drive the real program by, headless on the template
# game: the seed of the random service, the window's size, a test play started
# from the command line, the input lines of the game's own controls and what
# the runtime section of the dump tells.
# Usage: SeamsE2ETest.sh CASE VELLOMAR ASSETS_DIR WORK_DIR
set -uo pipefail
source "$(dirname "$0")/E2ESupport.sh"
case_name=$1
vellomar=$2
assets=$3
work=$4/seams_$case_name
rm -rf "$work"
mkdir -p "$work"
export XDG_DATA_HOME=$work/xdg VELLOMAR_ROOT=$work/root

# The template as a published game holds it.
tree=$work/tree
template_game_tree "$assets" "$tree"

# The elder's first page runs by itself as the map is entered, after the
# commands given as JSON.
elder_first() {
  python3 - "$tree/data/map0.json" "$1" <<'PY'
import json, sys
path = sys.argv[1]
m = json.load(open(path))
elder = next(e for e in m["MapEventList"] if e["Name"] == "Elder")
page = elder["PageList"][0]
page["Execute"] = 3
page["CommandList"][0:0] = json.loads(sys.argv[2])
json.dump(m, open(path, "w"), ensure_ascii=False)
PY
}
inputs() { printf '%s\n' "$@" >"$work/input.txt"; }
run() {
  "$vellomar" --fixed-dt 0.02 --input "$work/input.txt" "$@" >"$work/out" 2>"$work/err"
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
expect() { grep -qF -- "$1" "$work/out" || fail "\"$1\" not in the dump"; }
expect_not() { ! grep -qF -- "$1" "$work/out" || fail "\"$1\" in the dump"; }
# The last line of the dump that starts so.
last() { grep -- "^$1" "$work/out" | tail -1; }

welcome="Welcome to Vellomar, traveller. Will you help our village?"
case $case_name in
seed)
  # Two random draws into variables 6 and 7 as the map is entered.
  elder_first '[{"layer":0,"type":"VariableModel","parm":[0,0,5,2,1,1000000]},
                 {"layer":0,"type":"VariableModel","parm":[0,0,6,2,1,1000000]}]'
  inputs "20 fire"
  draws() { last variables | cut -d' ' -f7,8; }
  run --assets "$tree" --frames 40 --dump --seed 7
  first=$(draws)
  [ -n "$first" ] && [ "$first" != "0 0" ] || fail "no random draws: $first"
  run --assets "$tree" --frames 40 --dump --seed 7
  [ "$(draws)" = "$first" ] || fail "the same seed drew $(draws), not $first"
  run --assets "$tree" --frames 40 --dump --seed 8
  [ "$(draws)" != "$first" ] || fail "another seed drew the same $first"
  ;;
window)
  # Once the project list has slid in: the design size, drawn one to one.
  "$vellomar" --frames 40 --fixed-dt 0.02 --window 720x1280 --screenshot "$work/shot.png" --dump \
    >"$work/out" 2>"$work/err" || fail "exit status $?"
  expect "scale 1.000 root 720x1280 "
  python3 - "$work/shot.png" <<'PY' || fail "the screenshot is not 720 x 1280"
import struct, sys
head = open(sys.argv[1], "rb").read(24)
sys.exit(0 if struct.unpack(">II", head[16:24]) == (720, 1280) else 1)
PY
  ;;
controls)
  # A number box into variable 8, a wait for a tap on the map whose cell goes
  # into variable 9, then the elder's dialogue and choice.
  elder_first '[{"layer":0,"type":"MoreModel","parm":[4,7,0]},
                 {"layer":0,"type":"MoreModel","parm":[6,8,0]}]'
  # The title's new game, the number, a tap on cell (3, 2) of the 20-cell-wide
  # map, fire completing and confirming the dialogue, the choice's second row.
  inputs "20 fire" "60 number 42" "70 tapworld 3.5 -2.5" "110 fire 2" "120 choose 2"
  run --assets "$tree" --frames 55 --dump
  expect "frontbox type 6 entries 0"
  expect "box number  1"
  run --assets "$tree" --frames 90 --dump
  case "$(last variables)" in
    "variables "*" 42 43 "?) ;;
    *) fail "the number and the tapped cell: $(last variables)" ;;
  esac
  expect "frontbox type 4 entries 2"
  expect "  content $welcome"
  expect "  content true"
  run --assets "$tree" --frames 140 --dump
  expect "box dialog Come back when you are ready."
  [ ! -s "$work/err" ] || { cat "$work/err" >&2; fail "a line found nothing to act on"; }
  # A choice without a choice list is reported, and the run goes on.
  inputs "10 choose 1"
  run --assets "$tree" --frames 20 --dump
  grep -q "input line 1 (frame 10): nothing to act on" "$work/err" || fail "no report: $(cat "$work/err")"
  ;;
stick_menu)
  # The hero walks left while the stick is held, and stops when it is let go.
  inputs "20 fire" "40 stick left" "70 stick none"
  run --assets "$tree" --frames 100 --dump
  start=$(last "actor 0 pos")
  case "$start" in
    "actor 0 pos "*" facing 1 state idle"*) ;;
    *) fail "the hero did not walk left: $start" ;;
  esac
  inputs "20 fire"
  run --assets "$tree" --frames 100 --dump
  [ "$(last "actor 0 pos")" != "$start" ] || fail "the hero stands where the stick took it"
  # The menu button opens the game menu.
  inputs "20 fire" "60 menu"
  run --assets "$tree" --frames 80 --dump
  grep -q "GameMenuUICtrl running current" "$work/out" || fail "no menu"
  expect "isRun 0"
  ;;
quit_game)
  # The title's quit row, reached with the stick: the published game ends, and
  # the dump of the quitting frame is printed with the run still there.
  inputs "20 stick down" "21 stick none" "30 stick down" "31 stick none" "40 fire"
  run --assets "$tree" --frames 200 --dump-every 1000
  expect "quit game frame 40"
  expect "[engine]"
  grep -q "^frame 40$" "$work/out" || fail "the dump is not of the quitting frame"
  expect "GameTittleUICtrl"
  ;;
test_play)
  project=$(cd "$work" && pwd)/Hero
  cp -r "$assets/NewProject" "$project"
  inputs "20 fire" "60 fire 2" "66 choose 1"
  run --test-play "$project" 1 --frames 40 --dump
  expect "mode editor"
  expect "testplay $project map 1"
  expect "0 MapEditorUIController"
  expect "GameRunUICtrl running current"
  expect "isDebug 1 quit 0"
  expect "quit none"
  # The title's quit row ends the test play: back to the map editor.
  inputs "20 stick down" "21 stick none" "30 stick down" "31 stick none" "40 fire"
  run --test-play "$project" 1 --frames 60 --dump
  expect "quit testplay frame 40"
  expect "0 MapEditorUIController running current"
  expect_not "GameTittleUICtrl"
  # A missing project or map ends the program with a message.
  "$vellomar" --test-play "$work/none" 1 --frames 5 >"$work/out" 2>"$work/err"
  [ $? -eq 2 ] && grep -q "no project folder" "$work/err" || fail "a missing folder: $(cat "$work/err")"
  "$vellomar" --test-play "$project" 42 --frames 5 >"$work/out" 2>"$work/err"
  [ $? -eq 1 ] && grep -q "has no map 42" "$work/err" || fail "a missing map: $(cat "$work/err")"
  ;;
*)
  echo "unknown case $case_name" >&2
  exit 2
  ;;
esac
echo "ok"
