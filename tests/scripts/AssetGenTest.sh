#!/usr/bin/env bash
# The generated assets are committed: running the generator again must give
# the committed files byte for byte, and the generated folders must hold
# nothing the generator no longer writes.
# Usage: AssetGenTest.sh GENERATOR ASSETS_DIR WORK_DIR
set -euo pipefail
gen=$1
assets=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
"$gen" "$work"
failures=0
while IFS= read -r -d '' f; do
  rel=${f#"$work"/}
  if [ ! -f "$assets/$rel" ]; then
    echo "FAIL: $rel is generated but not committed" >&2
    failures=$((failures + 1))
  elif ! cmp -s "$f" "$assets/$rel"; then
    echo "FAIL: $rel differs from the committed file (rerun the generator)" >&2
    failures=$((failures + 1))
  fi
done < <(find "$work" -type f -print0)
for folder in NewProject UI/EmojiRes; do
  while IFS= read -r -d '' f; do
    rel=${f#"$assets"/}
    if [ ! -f "$work/$rel" ]; then
      echo "FAIL: $rel is committed but no longer generated" >&2
      failures=$((failures + 1))
    fi
  done < <(find "$assets/$folder" -type f -print0)
done
[ "$failures" -eq 0 ] && echo "generated assets match"
exit "$failures"
