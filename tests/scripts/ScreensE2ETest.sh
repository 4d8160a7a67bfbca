#!/usr/bin/env bash
# The real program headless on the template game, through its game screens:
# the title opens and starts a new game; a shop (the template's shopkeeper,
# made to open by itself as the map is entered, with 100 gold given first)
# buys with the quantity pop-up and sells a whole stack; a game saved into the
# second slot from the menu is loaded again from the title; the hero fights a
# slime on the meadow and gains a level.
# Usage: ScreensE2ETest.sh CASE VELLOMAR ASSETS_DIR WORK_DIR
set -uo pipefail
source "$(dirname "$0")/E2ESupport.sh"
case_name=$1
vellomar=$2
assets=$3
work=$4/$case_name
rm -rf "$work"
mkdir -p "$work"

tree=$work/tree
template_game_tree "$assets" "$tree"
# The save folder of this run alone.
export XDG_DATA_HOME=$work/xdg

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
expect_line() {
  if ! grep -qx -- "$1" "$work/out"; then
    echo "FAIL: no line \"$1\" in the dump:" >&2
    cat "$work/out" >&2
    exit 1
  fi
}

# The sign's event runs once as the map is entered: picture 1, a countdown of
# 120 s and snow at strength 5; then its self switch A moves it to a page of
# its own with nothing to run.
scene_on_entry() {
  python3 - "$tree/data/map0.json" <<'PY'
import json, sys
path = sys.argv[1]
m = json.load(open(path))
sign = next(e for e in m["MapEventList"] if e["Name"] == "Sign")
page = sign["PageList"][0]
done = json.loads(json.dumps(page))
done["TriggerInward"] = 0
page["Execute"] = 3
def c(kind, parm, **extra):
    return dict({"layer": 0, "type": kind, "parm": parm}, **extra)
page["CommandList"] = [
    c("PhotoModel", [0, 1, 360, 560, 100, 100, 4, 0, 0, 0, 0, 0, 0], path="TownMap.png"),
    c("VariableModel", [3, 1, 120, 0, 0, 0]),
    c("PictureModel", [6, 2, 0, 5, 0, 0]),
    c("VariableModel", [2, 1, 0, 0, 0, 0]),
    {"layer": 0, "type": "AddModel"}]
sign["PageList"].append(done)
json.dump(m, open(path, "w"), ensure_ascii=False)
PY
}

# The hero starts beside the way to the meadow, whose event first turns its
# own self switch A on, then moves the hero to the meadow, shows a text there
# and would set variable 3 after it.
transfer_setup() {
  python3 - "$tree/data" <<'PY'
import json, os, sys
data = sys.argv[1]
system = json.load(open(os.path.join(data, "system.json")))
system["StartPos"] = 158
json.dump(system, open(os.path.join(data, "system.json"), "w"), ensure_ascii=False)
path = os.path.join(data, "map0.json")
m = json.load(open(path))
way = next(e for e in m["MapEventList"] if e["Name"] == "To the meadow")
page = way["PageList"][0]
page["CommandList"] = [
    {"layer": 0, "type": "VariableModel", "parm": [2, 1, 0, 0, 0, 0]},
    {"layer": 0, "type": "JumpModel", "parm": [0, 0, 265, 1, 0, 0]},
    {"layer": 0, "type": "DialogModel", "place": 2, "targetID": -1, "showBg": 1, "speed": 2,
     "content": "The meadow."},
    {"layer": 0, "type": "VariableModel", "parm": [0, 0, 3, 0, 9, 0]},
    {"layer": 0, "type": "AddModel"}]
json.dump(m, open(path, "w"), ensure_ascii=False)
PY
}

# On entering the village the elder asks a choice of three; the third body
# sets variable 5 to 3, and a branch on it sets variable 6; then the elder's
# self switch A ends its automatic page. The sign has an automatic page for
# variable 5 above 2 that speaks, and a quiet one after its own self switch A.
choice_setup() {
  python3 - "$tree/data/map0.json" <<'PY'
import json, sys
path = sys.argv[1]
m = json.load(open(path))
def line(kind, layer=0, **fields):
    return dict({"layer": layer, "type": kind}, **fields)
def var(layer, *parm):
    return line("VariableModel", layer, parm=list(parm))
def event(name):
    return next(e for e in m["MapEventList"] if e["Name"] == name)
elder = event("Elder")
page = elder["PageList"][0]
quiet = json.loads(json.dumps(page))
quiet["TriggerInward"] = 0
quiet["CommandList"] = [line("AddModel")]
page["Execute"] = 3
page["CommandList"] = [
    line("OptionModel", optionlist=["Red", "Green", "Blue"]),
    line("ElseModel", content="Red"), line("AddModel", 1),
    line("ElseModel", content="Green"), line("AddModel", 1),
    line("ElseModel", content="Blue"), var(1, 0, 0, 5, 0, 3, 0), line("AddModel", 1),
    line("JudgeEndModel"),
    line("DecideModel", parm=[0, 5, 2, 3, 0, 0]), var(1, 0, 0, 6, 0, 1, 0), line("AddModel", 1),
    line("JudgeEndModel"),
    var(0, 2, 1, 0, 0, 0, 0),
    line("AddModel")]
elder["PageList"].append(quiet)
sign = event("Sign")
speaks = json.loads(json.dumps(sign["PageList"][0]))
speaks["Execute"] = 3
speaks["TriggerVarate"] = 5
speaks["Value"] = 2
speaks["CommandList"] = [
    line("DialogModel", place=2, targetID=-1, showBg=1, speed=2, content="The sign glows."),
    var(0, 2, 1, 0, 0, 0, 0), line("AddModel")]
done = json.loads(json.dumps(speaks))
done["Execute"] = 0
done["TriggerInward"] = 0
done["CommandList"] = [line("AddModel")]
sign["PageList"] += [speaks, done]
json.dump(m, open(path, "w"), ensure_ascii=False)
PY
}

# The sign's event waits 10 frames as the map is entered, then quits the game.
quit_setup() {
  python3 - "$tree/data/map0.json" <<'PY'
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
}

# The share of a PNG's bottom tenth, left of the given fraction of its width,
# that is exactly the given colour (the camera's black of a game run, where
# nothing is drawn).
bottom_share() {
  python3 - "$1" "$2" "$3" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
want = tuple(int(v) for v in sys.argv[2].split(","))
part = float(sys.argv[3])
pos, idat, width, height, kind = 8, b"", 0, 0, 0
while pos < len(data):
    n, tag = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + n]
    if tag == b"IHDR":
        width, height, depth, kind = struct.unpack(">IIBB", body[:10])
    elif tag == b"IDAT":
        idat += body
    pos += 12 + n
bpp = {2: 3, 6: 4}[kind]
raw = zlib.decompress(idat)
stride = width * bpp
rows, prev, at = [], bytearray(stride), 0
for _ in range(height):
    f, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
    at += 1 + stride
    for i in range(stride):
        a = line[i - bpp] if i >= bpp else 0
        b, c = prev[i], prev[i - bpp] if i >= bpp else 0
        if f == 1: line[i] = (line[i] + a) & 255
        elif f == 2: line[i] = (line[i] + b) & 255
        elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append(line)
    prev = line
bottom = rows[height - height // 10:]
columns = int(width * part)
same = sum(1 for r in bottom for x in range(columns) if tuple(r[x * bpp:x * bpp + 3]) == want)
print("%.3f" % (same / float(columns * len(bottom))))
PY
}

# One section of the last dump ("[name]" up to the next section).
section() {
  awk -v want="[$1]" '/^\[/ { on = ($0 == want) } on' "$work/out"
}
# The dump's line of an actor, to compare across dumps.
actor_line() {
  grep "^actor $1 " "$work/out"
}

# Shortcuts that call common events: E (the second) rings a bell that turns
# switch 5 on and sets variable 4; Q (the first) turns it off again. The
# "Evening" common event runs in parallel while switch 5 is on, adding 1 to
# variable 3 and waiting 10 frames each time.
common_setup() {
  python3 - "$tree/data" <<'PY'
import json, os, sys
data = sys.argv[1]
def edit(name, change):
    path = os.path.join(data, name)
    record = json.load(open(path))
    change(record)
    json.dump(record, open(path, "w"), ensure_ascii=False)
def bind(system):
    system["btnsc"] = [{"type": 3, "id": 4, "freeze": 0}, {"type": 3, "id": 3, "freeze": 0}]
def events(common):
    end = {"layer": 0, "type": "AddModel"}
    def var(*parm):
        return {"layer": 0, "type": "VariableModel", "parm": list(parm)}
    evening = common["CommonevList"][2]
    evening["execute"] = 2
    evening["triggerSwitch"] = 5
    evening["commandList"] = [var(0, 1, 3, 0, 1, 0),
                              {"layer": 0, "type": "MoreModel", "parm": [0, 10, 0]}, end]
    common["CommonevList"].append({"id": 3, "name": "Bell", "execute": 0, "triggerSwitch": -1,
                                   "commandList": [var(1, 1, 5, 0, 0, 0), var(0, 0, 4, 0, 10, 0), end]})
    common["CommonevList"].append({"id": 4, "name": "Quiet", "execute": 0, "triggerSwitch": -1,
                                   "commandList": [var(1, 0, 5, 0, 0, 0), end]})
edit("system.json", bind)
edit("commonevent.json", events)
PY
}

# The meadow as the start: the hero on the cell right of its first slime, which
# stands still; a second page, shown once the slime is defeated (self switch
# D), has no graphic.
# With "strong", the hero starts below the slime instead, and the slime, facing
# it, strikes as often as it can with an attack no hero survives.
fight_setup() {
  python3 - "$tree/data" "${1:-}" <<'PY'
import json, os, sys
data = sys.argv[1]
strong = sys.argv[2] == "strong"
ranged = sys.argv[2] == "ranged"
def edit(name, change):
    path = os.path.join(data, name)
    record = json.load(open(path))
    change(record)
    json.dump(record, open(path, "w"), ensure_ascii=False)
def start(system):
    system["StartMapID"] = 1
    system["StartPos"] = 196 if strong else 173
def slime(m):
    event = next(e for e in m["MapEventList"] if e["Id"] == 1)
    page = event["PageList"][0]
    page["MoveType"] = 0
    gone = json.loads(json.dumps(page))
    gone["TriggerInward"] = 3
    gone["HeadPath"] = ""
    event["PageList"].append(gone)
    if ranged:
        # The defeated slime speaks once, by itself, then rests (self switch A).
        gone["Execute"] = 3
        gone["CommandList"] = [
            {"layer": 0, "type": "DialogModel", "place": 2, "targetID": -1, "showBg": 1,
             "speed": 2, "content": "The slime melts away."},
            {"layer": 0, "type": "VariableModel", "parm": [2, 1, 0, 0, 0, 0]},
            {"layer": 0, "type": "AddModel"}]
        rest = json.loads(json.dumps(gone))
        rest["Execute"] = 0
        rest["TriggerInward"] = 0
        rest["CommandList"] = [{"layer": 0, "type": "AddModel"}]
        event["PageList"].append(rest)
    if ranged:
        # Two sparks to shoot, given as the meadow is entered.
        weather = next(e for e in m["MapEventList"] if e["Name"] == "Weather")
        weather["PageList"][0]["CommandList"].insert(
            0, {"layer": 0, "type": "VariableModel", "parm": [4, 0, 4, 2, 0, 0]})
def staff(roles):
    roles["roleList"][0]["equips"][0]["id"] = 2
def staff_allowed(careers):
    careers["careers"][0]["equis"].append({"type": 0, "id": 2})
def piercing(bullets):
    bullets["bullets"][0]["para"][7] = 1
def still(enemies):
    slime = enemies["enemies"][0]
    slime["behave"] = []
    if strong:
        slime["parm"][1] = 5000
        slime["behave"] = [[2, 0, 100, 5, 0, 0, 0, 0]]
edit("system.json", start)
edit("map1.json", slime)
edit("enemies.json", still)
if ranged:
    edit("rolelist.json", staff)
    edit("careers.json", staff_allowed)
    edit("bullets.json", piercing)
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
  # A game started while the splash still covered the title plays without it.
  expect_line "splash none"
  # After the splash has gone, for a person to look at; down moves to the second row.
  script 150 Down
  run --frames 160 --screenshot "$work/../title-screen.png"
  expect "0 GameTittleUICtrl running current"
  ;;
hero_walks)
  # A new game, then the left arrow held for 200 frames: the hero walks at the
  # new game's 3 cells a second from its start cell (10, 7) to the fence's end,
  # facing left, and the camera follows.
  printf '20 keydown Return\n21 keyup Return\n60 keydown Left\n260 keyup Left\n' >"$work/input.txt"
  run --frames 40
  expect "actor 0 pos 10.5000,-7.5000 cell 150 facing 0"
  expect " speed 3.0000 "
  # Half-way: 1.5 s of walking is 4.5 cells, whatever the frame count.
  run --frames 135
  expect "actor 0 pos 6.0000,-7.5000"
  run --frames 280 --screenshot "$work/../hero-walked.png"
  # Steps are not snapped to the cell centres: the last one ends a little past
  # the point where the fence stopped the next.
  expect " cell 141 facing 1 state idle"
  ;;
fight)
  # Battle on the meadow: the hero starts beside a slime that stands still,
  # turns to it and strikes with the first shortcut (Q, bound to the weapon).
  # The slime falls: its reward toast stacks, gold and experience are paid,
  # the experience raises a level, and self switch D turns its event to the
  # page without a graphic.
  fight_setup
  keys="20 Return 120 Left 130 Q 170 Q 210 Q"
  script $keys
  run --frames 100
  expect "1 GameRunUICtrl running current"
  expect_line "hero level 0 exp 0 hp 60"
  expect_line "fighter 0 hp 60/60 camp 0 dead 0"
  expect_line "fighter 1 hp 30/30 camp 1 dead 0"
  expect "actor 1 pos 4.5000,-7.5000 cell 172 facing"
  # For a person to look at: the slime's bar under the rain, then the strike's number.
  run --frames 125 --screenshot "$work/../fight-start.png"
  run --frames 142 --screenshot "$work/../fight-strike.png"
  run --frames 260 --screenshot "$work/../fight-won.png"
  expect_line "fighter 1 hp 0/30 camp 1 dead 1"
  expect_line "gold 8"
  # A new level starts at the experience it needs.
  expect_line "hero level 1 exp 0 hp 72"
  # The reward and the drop, both shown at once.
  expect_line "Gold:8 Exp:5"
  expect "Herb *1"
  expect_line "items 2x1"
  expect "selfswitches 100001:8"
  expect "actor 1 pos 4.5000,-7.5000 cell 172 facing 0 state idle route 0 speed 3.0000 frequency 3 page 1"
  expect "actor 0 pos 5.5000,-7.5000 cell 173 facing 1"
  ;;
shop)
  shop_on_entry "$tree/data/map0.json"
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
  scene_on_entry
  # 20 new game, where the sign's event shows a picture, starts the countdown
  # and makes it snow; the hero takes a step left. 50 the menu; down twice to
  # save, fire; down to the second slot, fire: saved, back on the HUD.
  keys="20 Return 24 Left 50 Escape 56 Down 60 Down 64 Return 70 Down 74 Return"
  script $keys
  run --frames 82
  expect "1 GameRunUICtrl running current"
  expect "已存档"
  expect_line "weather 2 power 5"
  expect "TownMap.png]"
  # The hero's cell and facing (its position within the cell is not saved).
  grep -E "^(actor 0 |pictures|weather|tone)" "$work/out" | sed 's/^actor 0 pos [^ ]* /actor 0 /' >"$work/saved"
  saved_clock=$(sed -n 's/^countdown \([0-9.]*\) .*/\1/p' "$work/out")
  labels=$(find "$XDG_DATA_HOME" -path '*/save/save.json' | head -1)
  [ -n "$labels" ] && [ -s "$(dirname "$labels")/save11" ] ||
    { echo "FAIL: no save11" >&2; ls -R "$XDG_DATA_HOME" >&2; exit 1; }
  grep -q '"空", *"[0-9][0-9]/[0-9][0-9]/[0-9]\{4\} [0-9][0-9]:[0-9][0-9]", *"空"' "$labels" ||
    { echo "FAIL: labels" >&2; cat "$labels" >&2; exit 1; }
  # A new run: load from the title, second row, second slot.
  script 20 Down 24 Return 30 Down 34 Return
  run --frames 44
  expect "1 GameRunUICtrl running current"
  # Where the hero stood and faced, the picture, the weather and the clock come back.
  grep -E "^(actor 0 |pictures|weather|tone)" "$work/out" | sed 's/^actor 0 pos [^ ]* /actor 0 /' >"$work/loaded"
  diff "$work/saved" "$work/loaded" >&2 || { echo "FAIL: the load differs from the save" >&2; exit 1; }
  # The countdown goes on from where it was saved (a few frames have passed).
  loaded_clock=$(sed -n 's/^countdown \([0-9.]*\) .*/\1/p' "$work/out")
  awk -v s="$saved_clock" -v l="$loaded_clock" 'BEGIN { exit !(l != "" && s - l >= 0 && s - l < 0.5) }' ||
    { echo "FAIL: countdown saved at $saved_clock, loaded as $loaded_clock" >&2; exit 1; }
  ;;
fight_ranged)
  # The hero holds the spark staff, whose sparks (two of them, piercing) are
  # the ammunition. The first shot fells the slime and flies on; the slime's
  # defeat page speaks, and under its text box the world stands while the
  # spark still flies. The second shot spends the last spark, the third
  # press fires nothing.
  fight_setup ranged
  keys="20 Return 120 Q"
  script $keys
  run --frames 110
  grep -q "^items .*4x2" "$work/out" || { echo "FAIL: no sparks" >&2; cat "$work/out" >&2; exit 1; }
  expect_line "bullets"
  run --frames 126
  expect_line "fighter 1 hp 0/30 camp 1 dead 1"
  expect "box dialog The slime melts away. typing"
  expect_line "isRun 1"
  grep -q "^items .*4x1" "$work/out" || { echo "FAIL: the shot took no spark" >&2; cat "$work/out" >&2; exit 1; }
  first=$(grep "^bullets " "$work/out")
  world=$(grep "^actor [23] " "$work/out")
  [ -n "$first" ] || { echo "FAIL: no spark in flight" >&2; cat "$work/out" >&2; exit 1; }
  run --frames 130
  [ "$(grep "^bullets " "$work/out")" != "$first" ] || { echo "FAIL: the spark stood under the box" >&2; exit 1; }
  [ "$(grep "^actor [23] " "$work/out")" = "$world" ] || { echo "FAIL: the world moved under the box" >&2; exit 1; }
  keys="$keys 200 Return 206 Return 230 Q 262 Q"
  script $keys
  run --frames 232
  expect_line "box "
  grep -q "^bullets " "$work/out" || { echo "FAIL: the last spark did not fly" >&2; cat "$work/out" >&2; exit 1; }
  grep -q "^items .*4x" "$work/out" && { echo "FAIL: the last spark is still carried" >&2; cat "$work/out" >&2; exit 1; }
  run --frames 266
  expect_line "bullets"
  ;;
fight_lost)
  # The hero at HP 0 reaches the ending, which a fire press after its first
  # moment closes onto the title.
  fight_setup strong
  script 20 Return
  run --frames 120
  expect "GameFinshUICtrl running current"
  expect_not "GameRunUICtrl"
  script 20 Return 160 Return
  run --frames 170
  expect "0 GameTittleUICtrl running current"
  expect_not "GameFinshUICtrl"
  ;;
choices)
  # Down twice and fire pick the third row: its body and the branch on the
  # variable it set run, and the sign's page that the variable made active
  # runs next, at once.
  choice_setup
  script 20 Return
  run --frames 36
  expect_line "box choice Red|Green|Blue 1"
  script 20 Return 40 Down 44 Down 48 Return
  run --frames 56
  expect_line "variables 0 0 0 0 0 3 1 0 0 0"
  expect "box dialog The sign glows. typing"
  grep -q "^  run 5 page 1 " "$work/out" || { echo "FAIL: the sign's page does not run" >&2; cat "$work/out" >&2; exit 1; }
  ;;
transfer)
  # Right steps onto the way: the hero is moved to the meadow and the text
  # shows there; confirmed, the run ends without the command after the text.
  # Left onto the meadow's way back returns to the village, where the way's
  # self switch is still on.
  transfer_setup
  keys="20 Return 40 Right 100 Return 120 Left"
  script $keys
  run --frames 90
  expect "actor 0 pos 1.5000,-11.5000 cell 265"
  expect "box dialog The meadow."
  run --frames 110
  expect_line "box "
  expect_line "variables 0 0 0 0 0 0 0 0 0 0"
  expect_line "main empty"
  run --frames 170
  expect "actor 0 pos 18.5000,-7.5000 cell 158"
  expect "selfswitches "
  grep "^selfswitches" "$work/out" | grep -q " 8:1" ||
    { echo "FAIL: the way's self switch was lost" >&2; cat "$work/out" >&2; exit 1; }
  ;;
walk_and_talk)
  # Up walks the hero one cell to the elder and stops against him; the action
  # key (fire) starts his dialogue, which types while the world stands (the
  # villager, who wanders, keeps his cell); the first fire completes the text,
  # the second confirms it and the elder's choice follows.
  welcome="Welcome to Vellomar, traveller. Will you help our village?"
  keys="20 Return 60 Up 70 Up 100 Return"
  script $keys
  run --frames 110
  expect " cell 130 facing 3 state idle"
  expect "box dialog $welcome typing"
  expect_line "isRun 1"
  villager=$(actor_line 2)
  run --frames 150
  expect "box dialog $welcome typing"
  [ "$(actor_line 2)" = "$villager" ] ||
    { echo "FAIL: the villager moved under the box: $villager / $(actor_line 2)" >&2; exit 1; }
  script $keys 160 Return
  run --frames 164
  expect "box dialog $welcome 1"
  script $keys 160 Return 170 Return
  run --frames 176
  expect "box choice Gladly!|Not now. 1"
  ;;
common_events)
  # A shortcut calls a common event that turns a switch on; the parallel common
  # event gated by that switch runs from then on, every 11 frames, until the
  # other shortcut turns the switch off.
  common_setup
  script 20 Return 60 E
  run --frames 58
  expect_line "common empty"
  expect_line "variables 0 0 0 0 0 0 0 0 0 0"
  keys="20 Return 60 E 150 Q"
  script $keys
  run --frames 140
  expect_line "switches 0 0 0 0 0 1 0 0 0 0"
  expect "variables 0 0 0 "
  expect " 10 0 0 0 0 0"
  grep -q "^  run 100002 " "$work/out" || { echo "FAIL: no parallel common run" >&2; cat "$work/out" >&2; exit 1; }
  early=$(grep "^variables" "$work/out")
  run --frames 200
  stopped=$(grep "^variables" "$work/out")
  expect_line "switches 0 0 0 0 0 0 0 0 0 0"
  [ "$early" != "$stopped" ] || { echo "FAIL: the parallel event did not run on" >&2; exit 1; }
  run --frames 260
  [ "$(grep "^variables" "$work/out")" = "$stopped" ] ||
    { echo "FAIL: the parallel event ran with its switch off" >&2; cat "$work/out" >&2; exit 1; }
  ;;
determinism)
  # The same input gives the same dump, frame for frame; and a landscape game
  # plays the same world as a portrait one.
  fight_setup
  script 20 Return 60 Down 90 Right 120 Left 130 Q 200 Up
  run --frames 240
  cp "$work/out" "$work/first"
  run --frames 240
  cmp -s "$work/first" "$work/out" || { diff "$work/first" "$work/out" >&2; echo "FAIL: two runs differ" >&2; exit 1; }
  # The camera's size follows the orientation; the world does not.
  section runtime | grep -v "^camera " >"$work/portrait"
  printf '{"type":3,"version":"1.0","s":1}' >"$tree/config.txt"
  run --frames 240 --screenshot "$work/../fight-landscape.png"
  expect_line "landscape 1"
  section runtime | grep -v "^camera " >"$work/landscape"
  [ -s "$work/portrait" ] || { echo "FAIL: no runtime section" >&2; exit 1; }
  cmp -s "$work/portrait" "$work/landscape" ||
    { diff "$work/portrait" "$work/landscape" >&2; echo "FAIL: landscape plays differently" >&2; exit 1; }
  ;;
quit_game)
  # The quit operation ends a published game with status 0 in the frame it
  # runs: the dump of that frame is the last, and it records the request.
  quit_setup
  script 20 Return
  run --frames 300 --dump-every 1
  last=$(grep '^frame ' "$work/out" | tail -1 | cut -d' ' -f2)
  [ "$last" -lt 300 ] || { echo "FAIL: the game did not quit" >&2; exit 1; }
  # Every dump that records the request is of the last frame (the one each
  # frame prints and the one at exit).
  awk -v last="$last" '/^frame /{f=$2} / quit 1$/{q=1; if (f != last) bad=1} END{exit !(q && !bad)}' \
    "$work/out" ||
    { echo "FAIL: frames ran after the quit request" >&2; grep -n ' quit \|^frame' "$work/out" | tail -6 >&2; exit 1; }
  ;;
landscape_bottom_row)
  # A landscape game's controller sits beside the map: with the hero on the
  # map's bottom row the view ends at the map's bottom, and the screen's
  # bottom shows the map, not the empty room a portrait HUD needs below it.
  python3 - "$tree/data/system.json" <<'PY'
import json, sys
path = sys.argv[1]
s = json.load(open(path))
s["StartPos"] = 14 * 20 + 5
json.dump(s, open(path, "w"), ensure_ascii=False)
PY
  printf '{"type":3,"version":"1.0","s":1}' >"$tree/config.txt"
  script 20 Return
  shot="$work/../landscape-bottom-row.png"
  run --frames 90 --screenshot "$shot"
  expect_line "landscape 1"
  expect "actor 0 pos 5.5000,-14.5000 cell 285"
  # A headless window keeps its portrait shape: the scene fills the left half
  # of the landscape picture.
  share=$(bottom_share "$shot" 0,0,0 0.5)
  awk -v s="$share" 'BEGIN { exit !(s < 0.05) }' ||
    { echo "FAIL: $share of the screen's bottom shows nothing below the map" >&2; exit 1; }
  ;;
*)
  echo "unknown case $case_name" >&2
  exit 2
  ;;
esac
echo "ok"
