# What the end-to-end scripts that drive the real program on the template game
# share; sourced by them, not run.

# template_game_tree ASSETS TREE [LANDSCAPE]: an install tree of the shipped
# assets with the template project at its root, as a published game holds it,
# in portrait unless LANDSCAPE is 1.
template_game_tree() {
  cp -r "$1" "$2"
  rm -rf "$2/NewProject"
  cp -r "$1/NewProject/." "$2/"
  printf '{"type":3,"version":"1.0","s":%s}' "${3:-0}" >"$2/config.txt"
}

# key_script FILE FRAME KEY ...: the "FRAME KEY" pairs as key presses, each let
# go a frame later.
key_script() {
  local file=$1
  shift
  : >"$file"
  while [ $# -gt 1 ]; do
    echo "$1 keydown $2" >>"$file"
    echo "$(($1 + 1)) keyup $2" >>"$file"
    shift 2
  done
}

# shop_on_entry MAP_JSON: the template's shopkeeper opens his shop by himself
# as the map is entered, after 100 gold are given.
shop_on_entry() {
  python3 - "$1" <<'PY'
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
