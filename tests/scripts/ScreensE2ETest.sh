#!/usr/bin/env bash
# The real program headless on the template game, through its game screens:
# the title opens and starts a new game; a shop (the template's shopkeeper,
# made to open by itself as the map is entered, with 100 gold given first)
# buys with the quantity pop-up and sells a whole stack; a game saved into the
# second slot from the menu is loaded again from the title.
# Usage: ScreensE2ETest.sh CASE VELLOMAR ASSETS_DIR WORK_DIR
set -uo pipefail
case_name=$1
vellomar=$2
assets=$3
work=$4/$case_name
rm -rf "$work"
mkdir -p "$work"

tree=$work/tree
cp -r "$assets" "$tree"
rm -rf "$tree/NewProject"
cp -r "$assets/NewProject/." "$tree/"
printf '{"type":3,"version":"1.0","s":0}' >"$tree/config.txt"
# The save folder of this run alone.
export XDG_DATA_HOME=$work/xdg

# Key presses: "FRAME KEY" pairs, each let go a frame later.
script() {
  : >"$work/input.txt"
  while [ $# -gt 1 ]; do
    echo "$1 keydown $2" >>"$work/input.txt"
    echo "$(($1 + 1)) keyup $2" >>"$work/input.txt"
    shift 2
  done
}
run() {
  "$vellomar" --assets "$tree" --fixed-dt 0.02 --input "$work/input.txt" --dump "$@" \
    >"$work/out" 2>"$work/err"
  status=$?
  if [ "$status" -ne 0 ]; then
    echo "FAIL: exit status $status" >&2
    cat "$work/err" >&2
    exit 1
  fi
}
expect() {
  if ! grep -qF -- "$1" "$work/out"; then
    echo "FAIL: \"$1\" not in the dump:" >&2
    cat "$work/out" >&2
    exit 1
  fi
}
expect_line() {
  if ! grep -qx -- "$1" "$work/out"; then
    echo "FAIL: no line \"$1\" in the dump:" >&2
    cat "$work/out" >&2
    exit 1
  fi
}

# The shopkeeper's page runs on entering the map, after 100 gold.
open_shop_on_entry() {
  python3 - "$tree/data/map0.json" <<'PY'
import json, sys
path = sys.argv[1]
m = json.load(open(path))
shop = next(e for e in m["MapEventList"] if e["Name"] == "Shop")
page = shop["PageList"][0]
page["Execute"] = 3
page["CommandList"].insert(0, {"layer": 0, "type": "VariableModel", "parm": [7, 0, 100, 0, 0, 0]})
json.dump(m, open(path, "w"), ensure_ascii=False)
PY
}

case $case_name in
title)
  script
  run --frames 15
  expect "0 GameTittleUICtrl running current"
  expect "TittlePanel ui://"
  # Fire on the title's first row starts a new game.
  script 20 Return
  run --frames 40
  expect "1 GameRunUICtrl running current"
  # After the splash has gone, for a person to look at; down moves to the second row.
  script 150 Down
  run --frames 160 --screenshot "$work/../title-screen.png"
  expect "0 GameTittleUICtrl running current"
  ;;
hero_walks)
  # A new game, then the left arrow held for 80 frames: the hero walks from its
  # start cell (10, 7) to the fence's end, facing left, and the camera follows.
  printf '20 keydown Return\n21 keyup Return\n60 keydown Left\n140 keyup Left\n' >"$work/input.txt"
  run --frames 40
  expect "actor 0 pos 10.500,-7.500 cell 150 facing 0"
  run --frames 160 --screenshot "$work/../hero-walked.png"
  expect "actor 0 pos 1.500,-7.500 cell 141 facing 1 state idle"
  ;;
shop)
  open_shop_on_entry
  # 20 new game; the greeting types (40 completes it, 46 confirms it) and the
  # shop opens with the focus on its tab bar. Up enters the goods lines at
  # their last row, left jumps to the first (a potion at 20), fire asks how
  # many, up makes it 2, fire buys.
  keys="20 Return 40 Return 46 Return 60 Up 64 Left 68 Return 72 Up 76 Return"
  script $keys
  run --frames 82
  expect "2 GameShopUICtrl running current"
  expect_line "gold 60"
  expect_line "items 0x2"
  # Right to the column's end, down to the tab bar, down into the bag: the
  # two potions; fire, up to 2, fire sells them; the menu key leaves.
  script $keys 80 Right 84 Down 88 Down 92 Return 96 Up 100 Return 106 Escape
  run --frames 114
  expect_line "gold 100"
  expect_line "items"
  expect "1 GameRunUICtrl running current"
  ;;
save_load)
  # 20 new game; 30 the menu; down twice to save, fire; down to the second
  # slot, fire: saved, back on the HUD.
  keys="20 Return 30 Escape 36 Down 40 Down 44 Return 50 Down 54 Return"
  script $keys
  run --frames 62
  expect "1 GameRunUICtrl running current"
  expect "已存档"
  labels=$(find "$XDG_DATA_HOME" -path '*/save/save.json' | head -1)
  [ -n "$labels" ] && [ -s "$(dirname "$labels")/save11" ] ||
    { echo "FAIL: no save11" >&2; ls -R "$XDG_DATA_HOME" >&2; exit 1; }
  grep -q '"空", *"[0-9][0-9]/[0-9][0-9]/[0-9]\{4\} [0-9][0-9]:[0-9][0-9]", *"空"' "$labels" ||
    { echo "FAIL: labels" >&2; cat "$labels" >&2; exit 1; }
  # A new run: load from the title, second row, second slot.
  script 20 Down 24 Return 30 Down 34 Return
  run --frames 44
  expect "1 GameRunUICtrl running current"
  ;;
*)
  echo "unknown case $case_name" >&2
  exit 2
  ;;
esac
echo "ok"
