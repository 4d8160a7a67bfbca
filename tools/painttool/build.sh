#!/usr/bin/env bash
# Packs the built-in paint tool into the tool package the program ships
# (assets/tool/paint.zip): "main.lua" and its UI package as "painttool.pack".
# Entries are stored with a fixed time, so the same sources give the same bytes.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../../assets/tool/paint.zip}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$here/PaintTool/." "$work/pack/" 2>/dev/null || { mkdir -p "$work/pack"; cp -r "$here/PaintTool/." "$work/pack/"; }
cp "$here/main.lua" "$work/main.lua"
find "$work" -exec touch -d '2024-01-01 00:00:00' {} +
(cd "$work/pack" && TZ=UTC zip -X -q -r -D ../painttool.pack $(ls | sort))
touch -d '2024-01-01 00:00:00' "$work/painttool.pack"
mkdir -p "$(dirname "$out")"
rm -f "$out.part"
(cd "$work" && TZ=UTC zip -X -q -D "$out.part" main.lua painttool.pack)
mv "$out.part" "$out"
