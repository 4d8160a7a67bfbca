#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into tests/fuzz/corpus/<target>/.

Small, valid inputs of every kind each target reads (and a few hostile shapes
its checks must refuse), so the fuzzers start from the formats' real paths.
The UI packages are taken from the test fixtures and the shipped assets; the
JPEG seed ("image/tiny-jpeg", 16 x 8) was saved once through SDL2_image's
IMG_SaveJPG, which Python cannot do unaided, and is kept as it is. Run it from
anywhere; it replaces the generated files and leaves other corpus files alone.
"""
import json
import os
import stat
import struct
import zipfile
import zlib
from io import BytesIO

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
CORPUS = os.path.join(HERE, "corpus")


REGRESSIONS = os.path.join(HERE, "regressions")


def put(target, name, data, root=CORPUS):
    folder = os.path.join(root, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def js(value):
    return json.dumps(value, separators=(",", ":"), ensure_ascii=False)


def bundle(files):
    out = b""
    for name, data in files:
        if isinstance(data, str):
            data = data.encode("utf-8")
        out += b"--- " + name.encode() + b"\n" + data + b"\n"
    return out


# ---- project data ----

def move_route(depth, type_last):
    """A move command whose route holds a jump and, below depth 0, another route."""
    steps = [{"code": 1, "parm": [0, 0, 0]}, {"code": 3, "parm": [1, 2, 0], "type": "JumpItemModel"}]
    for s in steps:
        s.setdefault("type", "MoveItemModel")
    if depth > 0:
        steps.append(move_route(depth - 1, type_last))
    steps.append({"type": "AddModel"})
    cmd = {"layer": 1, "targetID": 0, "loop": 0, "wait": 1, "must": 0, "moveList": steps}
    if type_last:
        cmd["type"] = "MoveModel"
    else:
        cmd = {"type": "MoveModel", **cmd}
    return cmd


def command_list(type_last=False):
    return [
        {"type": "DialogModel", "layer": 0, "place": 0, "targetID": -1, "showBg": 1, "speed": 2,
         "content": "Welcome, \u52c7\u8005!"},
        {"type": "OptionModel", "layer": 0, "optionlist": ["yes", "no"]},
        {"type": "VariableModel", "layer": 1, "parm": [0, 1, 2, 3, 0, 0]},
        {"type": "DecideModel", "layer": 1, "parm": [0, 0, 1, 0, 0, 0]},
        {"type": "ElseModel", "layer": 1},
        {"type": "JudgeEndModel", "layer": 1},
        move_route(2, type_last),
        {"type": "AudioModel", "layer": 0, "path": "click.wav", "optiontype": 1, "loop": 0},
        {"type": "JumpModel", "layer": 0, "parm": [0, 0, 5, 1, 0, 0]},
        # records of the earlier data version, converted as they are read
        {"type": "OperateModel", "targetID": 4, "operation": 1},
        {"type": "JudgeModel", "targetID": 3, "operation": 1, "elseCond": 1},
        {"type": "GotoModel", "pos": 37, "mapid": 2},
        {"type": "WaitModel"},
        {"type": "AddModel", "layer": 0},
    ]


def page(type_last=False):
    return {"Execute": 0, "TriggerSwitch": -1, "TriggerVarate": 2, "Value": 3, "Pass": 0, "MoveType": 1, "MoveSpeed": 3,
            "HeadPath": "hero.png", "CommandList": command_list(type_last),
            "MoveRout": move_route(0, type_last)}


def map_file(map_id, width, height, type_last=False):
    cells = width * height
    return js({
        "MapID": map_id, "Width": width, "Height": height, "TileID": 0, "FarImg": "sky.png",
        "music": "town.ogg",
        "MapEventList": [{"Id": 1, "Pos": 5, "Name": "elder", "tag": 0, "link": -1,
                          "PageList": [page(type_last)]},
                         {"Id": 2, "Pos": cells - 1, "Name": "chest", "PageList": []}],
        "md": [[3, cells], [-1, 2, 7, cells - 2], [-2147483648, 0]],
    })


row = [10 + level for level in range(99)]
PROJECT = {
    "system.json": js({"GameName": "Quest", "Switches": ["door", "boss"], "Variables": ["coins"]}),
    "commonevent.json": js({"CommonevList": [
        {"id": 0, "name": "heal", "execute": 0, "triggerSwitch": -1, "commandList": command_list()},
        {"id": 1, "name": "warp", "commandList": command_list(type_last=True)}]}),
    "items.json": js({"goodslist": [{"id": 0, "name": "potion", "prince": 20},
                                    {"id": 1, "name": "ether", "prince": -1}]}),
    "armors.json": js({"armors": [{"id": 0, "name": "cap", "part": 1, "parm": [0, 0, 3, 0, 0]}]}),
    "weapons.json": js({"weapons": [{"id": 0, "name": "stick",
                                     "parm": [0, 2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1]}]}),
    "careers.json": js({"careers": [{"id": 0, "name": "knight", "param": [row] * 5,
                                     "equis": [{"type": 0, "id": 1}], "exps": [10, 10, 10]}]}),
    "enemies.json": js({"enemies": [{"id": 0, "name": "slime"}]}),
    "rolelist.json": js({"roleList": [{"id": 0, "name": "Ann", "path": "ann.png", "careerid": 0,
                                       "slevel": 4, "equips": [{"id": 1}, {"id": -1}]}]}),
    "tilesets.json": js({"tilesetList": [{"id": 0, "name": "field", "c1": "AQ==", "c2": "AA=="}]}),
    "animations.json": js({"animations": [{"id": 0, "name": "flash"}]}),
    "bullets.json": js({"bullets": [{"id": 0, "name": "arrow", "para": [0, 1, 5, 5, 0, 0, -1, 0, -1]}]}),
    "stuffs.json": js({"stuffs": [{"Id": 3, "Name": "chest", "PageList": [page()]}], "i": 4}),
    "mapinfos.json": js({"MapList": [{"Order": 0, "MapID": 0, "MapName": "town", "MapPath": "map0.json"},
                                     {"Order": 1, "MapID": 1, "MapName": "cave", "MapPath": "map1.json"}]}),
    "version.json": js({"version": "1.0"}),
    "map0.json": map_file(0, 6, 4),
    "map1.json": map_file(1, 3, 3, type_last=True),
}


def data_corpus():
    for name, text in PROJECT.items():
        put("data_file", name.replace(".json", ""), name + "\n" + text)
    # A map whose layers are written out in full instead of run-length pairs.
    put("data_file", "map2-full-layers",
        "map2.json\n" + js({"MapID": 2, "Width": 2, "Height": 2, "MapTileList": [[1, 2, 3, 4], [5, 5, 5, 5], [-1] * 4]}))
    put("data_file", "save-list", "save.json\n" + js({"timelist": ["a", "b", "c", "d", "e", "f"]}))
    put("data_file", "save-game", "save01\n" + js({
        "roleID": 0, "mapID": 1, "pos": 5, "dir": 2, "speed": 3, "gold": 120, "variables": [4, 0],
        "switches": [1, 0], "timer": 30, "gt": 900, "deviceid": "desk", "items": [{"id": 0, "count": 3}],
        "actors": [{"id": 0, "hp": 40, "level": 2, "exp": 15, "carr": 0, "path": "ann.png", "equis": [1, -1]}],
        "Bgm": "town.ogg"}))
    # The general encoding's escapes, where a record reads them.
    put("data_file", "system-escapes",
        "system.json\n" + r'{"GameName":"\u89D2\u8272 \"A\"\n\t\u007F\uD83D\uDE00","Switches":[null,"x"]}')
    put("project", "whole-project", bundle(sorted(PROJECT.items())))
    put("project", "damaged-and-missing",
        bundle([("system.json", '{"GameName":'), ("mapinfos.json", PROJECT["mapinfos.json"]),
                ("map0.json", PROJECT["map0.json"])]))


# ---- UI packages ----

def package_bundle(folder):
    files = []
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if name.endswith(".py") or not os.path.isfile(path):
            continue
        with open(path, "rb") as f:
            files.append((name, f.read()))
    return bundle(files)


def ui_corpus():
    put("ui_package", "gallery", package_bundle(os.path.join(REPO, "tests/fixtures/ui/Gallery")))
    put("ui_package", "event-editor", package_bundle(os.path.join(REPO, "assets/UI/EventEditor")))


# ---- zip archives ----

def zip_bytes(entries, compression=zipfile.ZIP_DEFLATED):
    """entries: (name, data) or (name, data, 'link') for a symlink entry."""
    out = BytesIO()
    with zipfile.ZipFile(out, "w", compression) as z:
        for e in entries:
            name, data = e[0], e[1]
            info = zipfile.ZipInfo(name, date_time=(2024, 5, 1, 12, 0, 0))
            info.compress_type = compression
            if len(e) > 2 and e[2] == "link":
                info.create_system = 3
                info.external_attr = (stat.S_IFLNK | 0o777) << 16
            elif name.endswith("/"):
                info.external_attr = (stat.S_IFDIR | 0o755) << 16 | 0x10
            else:
                info.external_attr = (stat.S_IFREG | 0o644) << 16
            z.writestr(info, data)
    return out.getvalue()


def zip_corpus():
    put("zip", "project", zip_bytes([
        ("Game/", b""), ("Game/data/", b""), ("Game/data/system.json", PROJECT["system.json"]),
        ("Game/data/map0.json", PROJECT["map0.json"]), ("Game/image/hero.png", b"\x89PNG\r\n\x1a\n"),
        ("readme.txt", b"a small project\n")]))
    put("zip", "stored", zip_bytes([("a.txt", b"aaaa" * 16), ("b/c.txt", b"c")], zipfile.ZIP_STORED))
    # Names that leave the target, and entries that would write through the
    # links planted in it.
    put("zip", "escapes", zip_bytes([
        ("../outside/canary.txt", b"overwritten"), ("/tmp/absolute.txt", b"x"),
        ("..\\outside\\canary.txt", b"overwritten"), ("C:/drive.txt", b"x"),
        ("out/canary.txt", b"through a planted link"), ("canary.txt", b"over a planted link"),
        ("data/system.json", b"over a planted link"), ("data/image/new.png", b"into a planted link"),
        ("Game/data/../../../outside/x", b"x")]))
    # Symlink entries, then files written through them.
    put("zip", "symlinks", zip_bytes([
        ("up", b"../../outside", "link"), ("up/canary.txt", b"through a link entry"),
        ("data/", b""), ("data/link", b"/etc", "link"), ("data/link/passwd", b"x"),
        ("Game/data/sys", b"../../../outside/canary.txt", "link"), ("Game/data/sys", b"again")]))
    put("zip", "deep-names", zip_bytes([("d/" * 60 + "f.txt", b"deep"), ("e" * 200 + "/x", b"long")]))
    put("zip", "utf8-and-cp437", zip_bytes([("\u5730\u56fe/\u5730\u56fe.json", b"{}"), ("caf\u00e9.txt", b"x")]))


# ---- images ----

def png(width, height, color_type, rows, bit_depth=8, extra=b""):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    ihdr = struct.pack(">IIBBBBB", width, height, bit_depth, color_type, 0, 0, 0)
    raw = b"".join(b"\x00" + r for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + extra + chunk(b"IDAT", zlib.compress(raw)) +
            chunk(b"IEND", b""))


def image_corpus():
    for name in ("btn_up.png", "check_on.png", "emoji_1f600.png", "star.png"):
        with open(os.path.join(REPO, "tests/fixtures/ui/Gallery", name), "rb") as f:
            put("image", name.replace(".png", ""), f.read())
    put("image", "rgba-3x2", png(3, 2, 6, [bytes(range(12)), bytes(range(12, 24))]))
    put("image", "gray-4x1", png(4, 1, 0, [b"\x00\x40\x80\xff"]))
    put("image", "palette-2x2", png(2, 2, 3, [b"\x00\x01", b"\x01\x00"],
                                    extra=struct.pack(">I", 6) + b"PLTE" + b"\xff\x00\x00\x00\x00\xff" +
                                    struct.pack(">I", zlib.crc32(b"PLTE\xff\x00\x00\x00\x00\xff"))))
    put("image", "rgb16-1x1", png(1, 1, 2, [b"\x12\x34\x56\x78\x9a\xbc"], bit_depth=16))


# ---- inputs that once took the program down ----
# Small files whose reading once took gigabytes, crashed or left a tree
# nothing could delete. The fuzz run starts from them, so a regression shows
# in its first second.

def regressions():
    # Command records nested in move routes with "type" written last: every
    # level once buffered all it held until its type arrived.
    inner = {"layer": 0, "code": 1, "parm": [0] * 60000, "type": "MoveItemModel"}
    cmd = inner
    for _ in range(240):
        cmd = {"layer": 1, "moveList": [cmd], "type": "MoveModel"}
    put("data_file", "nested-type-last", "commonevent.json\n" + js({"CommonevList": [{"id": 0, "commandList": [cmd]}]}),
        REGRESSIONS)
    # Tens of thousands of tile layers in a map of the largest size: each was
    # once expanded to a whole layer.
    put("data_file", "many-layers", "map0.json\n" + js({"MapID": 0, "Width": 96, "Height": 96, "md": [[]] * 34000}),
        REGRESSIONS)
    # An SVG picture under a PNG's name, as it may lie in a package or a project.
    put("image", "svg-named-png",
        '<svg xmlns="http://www.w3.org/2000/svg" width="99999" height="99999"><rect width="9" height="9"/></svg>',
        REGRESSIONS)
    # A PNG header of 24000 x 24000 pixels: the picture was once allocated
    # before any size check.
    put("image", "huge-png-header", png(24000, 24000, 6, [b""]), REGRESSIONS)
    # A single entry 32,000 folders deep.
    put("zip", "deep-folder-tree", zip_bytes([("a/" * 32000 + "f", b"x")], zipfile.ZIP_STORED), REGRESSIONS)


if __name__ == "__main__":
    data_corpus()
    ui_corpus()
    zip_corpus()
    image_corpus()
    regressions()
