#!/usr/bin/env bash
# Starts the real program headless from install trees made from the shipped
# assets and checks how it ends and what its state dump says.
# Usage: ProgramStartTest.sh CASE VELLOMAR ASSETS_DIR WORK_DIR
set -uo pipefail
case_name=$1
vellomar=$2
assets=$3
work=$4/$case_name
rm -rf "$work"
mkdir -p "$work"

# An install tree: the shipped assets, with the template project's folders at
# its root as a published game holds them, and the given run configuration.
game_tree() {
  local tree=$work/tree
  cp -r "$assets" "$tree"
  rm -rf "$tree/NewProject"
  cp -r "$assets/NewProject/." "$tree/"
  printf '%s' "$1" >"$tree/config.txt"
  echo "$tree"
}

run() {
  "$vellomar" "$@" >"$work/out" 2>"$work/err"
  status=$?
}

expect_status() {
  if [ "$status" -ne "$1" ]; then
    echo "FAIL: exit status $status, expected $1" >&2
    cat "$work/err" >&2
    exit 1
  fi
}
expect_nonzero() {
  if [ "$status" -eq 0 ]; then
    echo "FAIL: exit status 0, expected a failure" >&2
    exit 1
  fi
}
expect_in() {
  if ! grep -qF -- "$2" "$work/$1"; then
    echo "FAIL: \"$2\" not in the $1 of the program:" >&2
    cat "$work/$1" >&2
    exit 1
  fi
}

case $case_name in
editor)
  run --frames 10 --fixed-dt 0.02 --dump
  expect_status 0
  expect_in out "mode editor"
  expect_in out "0 ProjectListUIController running current"
  expect_in out "emoji 55"
  ;;
plain_game)
  tree=$(game_tree '{"type":3,"version":"1.0","s":0}')
  run --assets "$tree" --frames 10 --fixed-dt 0.02 --dump
  expect_status 0
  expect_in out "mode game"
  expect_in out "config type 3 s 0"
  expect_in out "0 GameTittleUICtrl running current"
  expect_in out "splash shown"
  ;;
damaged_game_data)
  # The damaged file's toast comes before the game's interface exists: it is
  # dropped, told in the dump, and the game goes on to its title.
  tree=$(game_tree '{"type":3,"version":"1.0","s":0}')
  printf '{ damaged' >"$tree/data/items.json"
  run --assets "$tree" --frames 10 --fixed-dt 0.02 --dump
  expect_status 0
  expect_in out "0 GameTittleUICtrl running current"
  expect_in out "数据文件损坏"
  ;;
landscape_game)
  tree=$(game_tree '{"type":3,"version":"1.0","s":1}')
  run --assets "$tree" --frames 10 --fixed-dt 0.02 --dump
  expect_status 0
  expect_in out "landscape 1"
  expect_in out "orientation landscape"
  expect_in out "0 GameTittleUICtrl running current"
  ;;
game_screenshot)
  # The title behind the faded splash, for a person to look at.
  tree=$(game_tree '{"type":3,"version":"1.0","s":0}')
  run --assets "$tree" --frames 180 --fixed-dt 0.02 --screenshot "$work/../game-title.png"
  expect_status 0
  [ -s "$work/../game-title.png" ] || { echo "FAIL: no screenshot" >&2; exit 1; }
  ;;
screenshot_special_file)
  # A screenshot named like a pipe (or a link to one) is refused, the pipe stays.
  mkfifo "$work/pipe" && ln -s pipe "$work/to-pipe" || exit 1
  for target in pipe to-pipe; do
    run --frames 3 --fixed-dt 0.02 --screenshot "$work/$target"
    expect_status 1
    expect_in err "not a regular file"
    [ -p "$work/pipe" ] || { echo "FAIL: the pipe was replaced through $target" >&2; exit 1; }
  done
  [ -L "$work/to-pipe" ] || { echo "FAIL: the link was replaced" >&2; exit 1; }
  ls "$work" | grep -q '\.tmp$' && { echo "FAIL: a temporary was left" >&2; exit 1; }
  ;;
splash_only)
  tree=$(game_tree '{"type":4,"version":"1.0","s":0}')
  run --assets "$tree" --frames 200 --fixed-dt 0.02 --dump
  expect_status 0
  expect_in out "splash none"
  if grep -q "^0 " "$work/out"; then
    echo "FAIL: a screen was opened" >&2
    exit 1
  fi
  ;;
missing_config)
  tree=$(game_tree '')
  rm "$tree/config.txt"
  run --assets "$tree" --frames 10
  expect_nonzero
  expect_in err "config.txt"
  ;;
damaged_config)
  tree=$(game_tree '[{"type":1}')
  run --assets "$tree" --frames 10
  expect_nonzero
  expect_in err "config.txt"
  ;;
no_assets_folder)
  run --assets "$work/none" --frames 10
  expect_status 2
  expect_in err "no assets folder"
  ;;
input_script)
  printf '# hold a key from frame 5\n5 keydown Space\n6 tap 360 640\n' >"$work/play.txt"
  run --input "$work/play.txt" --frames 10 --fixed-dt 0.02 --dump
  expect_status 0
  expect_in out "keys-held 1"
  # The design point (360, 640) is the middle of the screen at any window size.
  read -r w h < <(sed -n 's/^screen \([0-9]*\) x \([0-9]*\)$/\1 \2/p' "$work/out")
  read -r px py < <(sed -n 's/^pointer \([0-9.]*\) \([0-9.]*\)$/\1 \2/p' "$work/out")
  if ! awk -v w="$w" -v h="$h" -v x="$px" -v y="$py" \
    'BEGIN { exit !((x - w / 2) ^ 2 < 9 && (y - h / 2) ^ 2 < 9) }'; then
    echo "FAIL: the tap at the design centre reached $px $py on a $w x $h screen" >&2
    exit 1
  fi
  ;;
bad_input_script)
  printf '1 back\n2 tap 10\n' >"$work/play.txt"
  run --input "$work/play.txt" --frames 10
  expect_status 2
  expect_in err "play.txt:2:"
  ;;
*)
  echo "no case $case_name" >&2
  exit 2
  ;;
esac
echo "ok: $case_name"
