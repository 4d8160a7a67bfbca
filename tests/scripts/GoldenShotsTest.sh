#!/usr/bin/env bash
# The screens a person sees first, taken through the real program headless and
# compared with the committed golden pictures (tests/golden/CASE.png) by
# golden_compare: a per-pixel tolerance and a budget of differing pixels. A
# failing comparison leaves CASE.actual.png and CASE.diff.png in WORK_DIR.
# With VELLOMAR_UPDATE_GOLDENS=1 the screenshots become the new goldens
# (scripts/update-goldens.sh).
# Usage: GoldenShotsTest.sh CASE VELLOMAR ASSETS_DIR WORK_DIR GOLDEN_COMPARE GOLDEN_DIR
set -uo pipefail
source "$(dirname "$0")/E2ESupport.sh"
case_name=$1
vellomar=$2
assets=$3
out=$4
compare=$5
goldens=$6
work=$out/$case_name
rm -rf "$work"
mkdir -p "$work"
export VELLOMAR_ROOT=$work/root XDG_DATA_HOME=$work/xdg

fail() {
  echo "FAIL: $1" >&2
  [ -f "$work/err" ] && tail -20 "$work/err" >&2
  exit 1
}
# Runs the program; the last argument pair of the case adds the screenshot.
run() {
  "$vellomar" --fixed-dt 0.02 --dump "$@" >"$work/out" 2>"$work/err" ||
    fail "exit status $? of: $*"
}
expect() {
  grep -qF -- "$1" "$work/out" || fail "\"$1\" not in the dump"
}
keys() { key_script "$work/input.txt" "$@"; }

# The editor in English: a project made from the template in a first run, so
# the second opens it (positions are design points of the 720 x 1280 screen).
editor_project() {
  printf '20 tap 615 1160\n40 tap 360 260\n45 text Hero\n55 tap 360 567\n' >"$work/make.txt"
  run --lang en --input "$work/make.txt" --frames 90
  [ -f "$work/root/Hero/data/map0.json" ] || fail "no project made"
}
# The first map of the project, opened from the project list.
open_map='20 tap 360 240\n70 tap 300 191\n'
# The database from the map editor's settings button, then a page of its list.
database_page() {
  editor_project
  printf "${open_map}120 tap 663 56\n170 tap 584 56\n210 tap 279 $1\n" >"$work/in.txt"
  run --lang en --input "$work/in.txt" --frames 280 --screenshot "$work/shot.png"
}

# The published game: the template as an install tree holds it.
game_tree() {
  tree=$work/tree
  template_game_tree "$assets" "$tree"
}
game() {
  run --assets "$tree" --input "$work/input.txt" "$@" --screenshot "$work/shot.png"
}

case $case_name in
project_list)
  run --lang en --frames 30 --screenshot "$work/shot.png"
  expect "ProjectListUIController running current"
  ;;
map_editor)
  editor_project
  printf "$open_map" >"$work/in.txt"
  run --lang en --input "$work/in.txt" --frames 200 --screenshot "$work/shot.png"
  expect "MapEditorUIController running current"
  ;;
event_editor)
  editor_project
  # The sign's commands: a choice whose second answer holds a condition with
  # a line of its own, the else branch, a wait after them.
  python3 - "$work/root/Hero/data/map0.json" <<'PY' || fail "map0.json"
import json, sys
path = sys.argv[1]
m = json.load(open(path))
def line(kind, layer=0, **fields):
    return dict({"layer": layer, "type": kind}, **fields)
sign = next(e for e in m["MapEventList"] if e["Name"] == "Sign")
sign["PageList"][0]["CommandList"] = [
    line("OptionModel", optionlist=["Read it", "Walk on"]),
    line("ElseModel", content="Read it"),
    line("DecideModel", 1, parm=[0, 5, 2, 3, 0, 0]),
    line("VariableModel", 2, parm=[0, 0, 6, 0, 1, 0]), line("AddModel", 2),
    line("JudgeEndModel", 1), line("AddModel", 1),
    line("ElseModel", content="Walk on"), line("AddModel", 1),
    line("JudgeEndModel"),
    line("MoreModel", parm=[0, 10, 0]),
    line("AddModel")]
json.dump(m, open(path, "w"), ensure_ascii=False)
PY
  # The event layer, then the sign's cell.
  printf "${open_map}120 tap 372 160\n140 tap 650 240\n" >"$work/in.txt"
  run --lang en --input "$work/in.txt" --frames 200 --screenshot "$work/shot.png"
  expect "EventEditorUIController running current"
  ;;
database_system)
  editor_project
  printf "${open_map}120 tap 663 56\n" >"$work/in.txt"
  run --lang en --input "$work/in.txt" --frames 200 --screenshot "$work/shot.png"
  expect "SystemUIController running current"
  ;;
database_actors)
  database_page 243
  expect "RoleUIController running current"
  ;;
database_goods)
  database_page 594
  expect "GoodsUIController running current"
  ;;
title)
  game_tree
  keys
  game --frames 160
  expect "0 GameTittleUICtrl running current"
  ;;
hud_dialog)
  game_tree
  # The elder speaks as the map is entered.
  sed -i '0,/"Execute":0/s//"Execute":3/' "$tree/data/map0.json"
  keys 20 Return
  game --frames 190
  expect "box dialog"
  ;;
menu)
  game_tree
  keys 20 Return 50 Escape
  game --frames 90
  expect "GameMenuUICtrl running current"
  ;;
shop)
  game_tree
  # The shopkeeper's page runs on entering the map: the greeting, then the shop.
  shop_on_entry "$tree/data/map0.json" || fail "map0.json"
  keys 20 Return 40 Return 46 Return
  game --frames 90
  expect "GameShopUICtrl running current"
  ;;
*)
  echo "unknown case $case_name" >&2
  exit 2
  ;;
esac

[ -s "$work/shot.png" ] || fail "no screenshot"
if [ "${VELLOMAR_UPDATE_GOLDENS:-0}" = 1 ]; then
  "$compare" "$work/shot.png" "$goldens/$case_name.png" "$out/$case_name" --update || exit 1
else
  "$compare" "$work/shot.png" "$goldens/$case_name.png" "$out/$case_name" || exit 1
fi
echo "ok"
