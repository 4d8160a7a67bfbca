#!/usr/bin/env bash
# The real program headless on the template game: a new game from the title
# shows the first map with the HUD, and the elder's dialogue (made to run on
# its own as the map is entered) types in the dialogue box; fire completes the
# text, fire again confirms it, the choice that follows is picked with the keys.
# Usage: HudE2ETest.sh CASE VELLOMAR ASSETS_DIR WORK_DIR
set -uo pipefail
source "$(dirname "$0")/E2ESupport.sh"
case_name=$1
vellomar=$2
assets=$3
work=$4/$case_name
rm -rf "$work"
mkdir -p "$work"

# An install tree of the template as a published game holds it, its elder's
# first page started on entering the map (automatic) instead of by the action key.
tree=$work/tree
land=0
[ "$case_name" = "landscape" ] && land=1
template_game_tree "$assets" "$tree" "$land"
sed -i '0,/"Execute":0/s//"Execute":3/' "$tree/data/map0.json"
grep -q '"Execute":3' "$tree/data/map0.json" || { echo "FAIL: the template's map changed shape" >&2; exit 1; }

script() { key_script "$work/input.txt" "$@"; }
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
expect_not() {
  if grep -qF -- "$1" "$work/out"; then
    echo "FAIL: \"$1\" in the dump:" >&2
    cat "$work/out" >&2
    exit 1
  fi
}

welcome="Welcome to Vellomar, traveller. Will you help our village?"
case $case_name in
types)
  script 20 Return
  run --frames 60
  expect "1 GameRunUICtrl running current"
  expect "RunPanel ui://"
  expect "isRun 1"
  expect "wait box"
  expect "box dialog $welcome typing"
  ;;
fire_completes_then_confirms)
  # The first fire shows the whole text, the box stays.
  script 20 Return 60 Return
  run --frames 70
  expect "box dialog $welcome 1"
  expect "wait box"
  # The second fire confirms it; the choice shows next.
  script 20 Return 60 Return 66 Return
  run --frames 72
  expect "box choice Gladly!|Not now. 1"
  # Down and fire pick the second choice, whose text follows.
  script 20 Return 60 Return 66 Return 72 Down 76 Return
  run --frames 90
  expect "box dialog Come back when you are ready."
  expect_not "Gladly!"
  ;;
screenshot)
  # After the splash has gone, for a person to look at.
  script 20 Return
  run --frames 190 --screenshot "$work/../hud-dialog.png"
  expect "box dialog $welcome 1"
  ;;
landscape)
  script 20 Return
  # The window opens in landscape: a headless window cannot grow after it is made.
  run --frames 190 --land --screenshot "$work/../hud-dialog-land.png"
  expect "RunPanel_Land ui://"
  expect "MainPanel_Land ui://"
  expect "box dialog $welcome 1"
  ;;
*)
  echo "unknown case $case_name" >&2
  exit 2
  ;;
esac
echo "ok"
